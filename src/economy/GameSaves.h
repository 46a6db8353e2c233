#pragma once
// The game's two saves, the player record "_0" and the odds "_1", written as one: both reach the disk
// or both keep their last save. A save that fails puts its notice on the notice board (the screen shows
// it) once, and again only after a save went through.
#include <string>
#include <vector>

class GameSaves {
public:
    // Writes whichever of the two managers exist. False when nothing was written.
    static bool SaveAll();
    // The same, but only when a record differs from what the last save wrote. True when it wrote.
    static bool SaveIfChanged();
    // The player's notice for a save that failed for `why` ("the disk is full").
    static std::string FailureNotice(const std::string& why);
    // Forgets that a failure was told (a new run, a test).
    static void Reset();
    // The names of the files the saves are kept in: the two saves and their backups.
    static std::vector<std::string> FileNames();
};
