// The control channel's input: any bytes, read line by line as the game reads standard input. Every
// answer is one line of valid UTF-8 JSON, whatever came in.
#include <rapidjson/document.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzEnv.h"
#include "engine/platform/ControlChannel.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::Setup();
    eng::Director* director = eng::Director::getInstance();
    if (!director->getRunningScene()) {
        director->runWithScene(eng::Scene::create().get());
        director->mainLoop(1.0f / 60);
    }
    eng::ControlChannel channel;
    channel.setMaxStep(4);  // stepping is the Director's business; keep each input quick
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out;
    channel.run(in, out);
    std::istringstream answers(out.str());
    std::string line;
    while (std::getline(answers, line)) {
        rapidjson::Document doc;
        doc.Parse<rapidjson::kParseValidateEncodingFlag>(line.c_str(), line.size());
        fuzzenv::Expect(!doc.HasParseError() && doc.IsObject(), "every answer is a valid UTF-8 JSON object");
    }
    return 0;
}
