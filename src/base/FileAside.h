#pragma once
// A file the game cannot use is never deleted or written over: it is renamed beside itself with a tag and
// the local date and time (`_0.corrupt-20270104-115500`, `-1`, `-2` … when that name is taken), so a player
// or a maintainer can still look at it.
#include <string>

class FileAside {
public:
    // Renames `path` to `path.<tag>-<date>-<time>[-n]`, never over an existing file. True with `aside` set;
    // false with errno telling why, the file left where it is.
    static bool Move(const std::string& path, const std::string& tag, std::string& aside);
};
