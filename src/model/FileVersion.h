// The program version that the stored files carry: the settings and device files' header
// line and the result text file's version line.
#pragma once

namespace quenlo::model {

struct FileVersion {
    int major;
    int minor;
    int revision;
};

inline constexpr FileVersion kFileVersion{4, 0, 1};

} // namespace quenlo::model
