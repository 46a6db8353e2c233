#pragma once
// A way to move the two save files out of the game and back in, where the platform has one (the browser:
// a download and an upload). The settings panel offers it when one is installed.
class SaveTransfer {
public:
    virtual ~SaveTransfer() = default;
    // Hands the player copies of the save files.
    virtual void ExportSaves() = 0;
    // Asks the player for save files and, when they are saves, puts them in place of the current ones.
    virtual void ImportSaves() = 0;

    // The installed way, null when the platform has none. The caller keeps it.
    static SaveTransfer* Get();
    static void Install(SaveTransfer* transfer);
};
