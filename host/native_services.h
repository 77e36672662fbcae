#pragma once

#include "core/executor.h"
#include "core/state/host_services.h"
#include "host/write_scope.h"

#include <gtk/gtk.h>

namespace streamsift::host {

// The operating-system services of the desktop, shared by every window: each
// window's MainContext and the page's own service commands use this one
// object, so a path chosen in any save dialog is writable from every window.
class NativeServices final : public HostServices {
public:
    explicit NativeServices(Executor& executor) : executor_(executor) {}

    void osType(Answer<std::string> answer) override;
    void runMode(Answer<int> answer) override;
    void downloadsDir(Answer<std::string> answer) override;
    void saveDialog(std::string defaultPath, std::vector<FileFilter> filters,
                    Answer<std::optional<std::string>> answer) override;
    void writeTextFile(std::string path, std::string text, Answer<std::monostate> answer) override;

private:
    struct PendingDialog;
    static void saveDialogResponseCb(GtkDialog* dialog, int response, gpointer data);

    template <typename T>
    void answerLater(Answer<T> answer, std::expected<T, std::string> result);

    Executor& executor_;
    WriteScope scope_;
};

} // namespace streamsift::host
