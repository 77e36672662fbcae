#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <variant>
#include <string>
#include <vector>

namespace streamsift {

struct FileFilter {
    std::string name;
    std::vector<std::string> extensions; // without the dot
};

// The native services a MainContext asks its host for. Every answer arrives
// later through the callback, on the MainContext's executor; none blocks.
class HostServices {
public:
    virtual ~HostServices() = default;
    template <typename T> using Answer = std::function<void(std::expected<T, std::string>)>;

    // The operating-system type ("Linux").
    virtual void osType(Answer<std::string> answer) = 0;
    // The run mode, the answer of the host command now_mod.
    virtual void runMode(Answer<int> answer) = 0;
    // Absolute path of the Downloads folder, ending with "/".
    virtual void downloadsDir(Answer<std::string> answer) = 0;
    // The chosen absolute path, or nullopt when the user cancelled.
    virtual void saveDialog(std::string defaultPath, std::vector<FileFilter> filters,
                            Answer<std::optional<std::string>> answer) = 0;
    virtual void writeTextFile(std::string path, std::string text, Answer<std::monostate> answer) = 0;
};

} // namespace streamsift
