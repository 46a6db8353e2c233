/*
 * Checks the text scrambling used for saves: decoding restores the input, the length is unchanged,
 * and only bytes 33 to 126 are altered, staying within that range.
 */
#include "economy/DataEncode.h"

#include <gtest/gtest.h>

TEST(DataEncode, RoundTripsAndKeepsLength) {
    DataEncode& enc = *DataEncode::GetInstance();
    // Covers empty text, a typical save, the bytes at and beyond both edges of the printable
    // range, and a long run of the highest one.
    const std::string cases[] = {
        "",
        "{\"PlayerLevel\":12,\"Gold\":123456,\"ownitems\":[{\"itemid\":4,\"bet\":25,\"value\":1000}]}",
        std::string("~!\x7f\x80 \t\n\xff", 8),
        std::string(300, '~'),
    };
    for (const std::string& text : cases) {
        std::string coded = enc.GetEncodeData(text);
        EXPECT_EQ(coded.size(), text.size());
        EXPECT_EQ(enc.GetDecodeData(coded), text);
    }
}

TEST(DataEncode, OnlyPrintableCharactersMove) {
    DataEncode& enc = *DataEncode::GetInstance();
    std::string text = std::string("a b\tc\x7f\xc3\xa9~!", 10);
    std::string coded = enc.GetEncodeData(text);
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that a byte such as 0xc3 compares as 195 and not as a negative number.
        unsigned char c = static_cast<unsigned char>(text[i]);
        unsigned char e = static_cast<unsigned char>(coded[i]);
        if (c < 33 || c > 126) {
            EXPECT_EQ(e, c) << "position " << i;
        } else {
            EXPECT_GE(e, 33);
            EXPECT_LE(e, 126);
        }
    }
    // A scrambled save does not read as JSON.
    EXPECT_NE(enc.GetEncodeData("{\"Gold\":500}"), "{\"Gold\":500}");
}
