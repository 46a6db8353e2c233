// A layout file of the UI editor's JSON export through the layout loader: whatever the file holds, the
// loader builds a tree or nothing, and the tree can be searched and centred.
#include <cstdint>

#include "FuzzEnv.h"
#include "engine/scene/Node.h"
#include "frontend/UiLayoutExporter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::Setup();
    UiLayoutExporter loader;
    eng::RefPtr<eng::Node> root =
        loader.CreateMyLayoutFromBuffer(reinterpret_cast<const char*>(data), size, (size & 1) != 0);
    if (root) {
        UiLayoutExporter::GetNodeByName(root.get(), "background");
        UiLayoutExporter::GetNodeByName(root.get(), "no such node");
        UiLayoutExporter::CenterUI(root.get());
    }
    return 0;
}
