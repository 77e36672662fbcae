/*
 * Answers requests for operating-system services: platform facts, the Downloads folder, a save
 * dialog and the writing of a text file. Answers are posted to the executor rather than called in
 * place, so a caller gets its answer as separate work. The dialog and the file write share one
 * write scope: a path the user accepts is recorded there before the answer is posted, so a later
 * write to that path finds it already allowed.
 */
#include "host/native_services.h"

#include "host/downloads_dir.h"
#include "host/save_dialog_start.h"
#include "host/text_file.h"

#include <gtk/gtk.h>

#include <memory>

namespace streamsift::host {
namespace {


bool isFolder(const std::string& path) {
    return g_file_test(path.c_str(), G_FILE_TEST_IS_DIR) != FALSE;
}

GtkWidget* newSaveDialog(const std::string& defaultPath, const std::vector<FileFilter>& filters) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new("Save File", nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "Cancel",
                                                    GTK_RESPONSE_CANCEL, "Save", GTK_RESPONSE_ACCEPT, nullptr);
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    const SaveDialogStart start = saveDialogStart(defaultPath, isFolder);
    if (!start.folder.empty()) {
        gtk_file_chooser_set_current_folder(chooser, start.folder.c_str());
    }
    if (!start.name.empty()) {
        gtk_file_chooser_set_current_name(chooser, start.name.c_str());
    }
    for (const FileFilter& filter : filters) {
        GtkFileFilter* fileFilter = gtk_file_filter_new();
        gtk_file_filter_set_name(fileFilter, filter.name.c_str());
        for (const std::string& extension : filter.extensions) {
            // Extensions are expected without their dot: "m3u" becomes the pattern "*.m3u".
            gtk_file_filter_add_pattern(fileFilter, ("*." + extension).c_str());
        }
        // A new filter has a floating reference, which the chooser takes over, so there is nothing
        // to unref here.
        gtk_file_chooser_add_filter(chooser, fileFilter);
    }
    return dialog;
}

} // namespace

struct NativeServices::PendingDialog {
    NativeServices* services;
    Answer<std::optional<std::string>> answer;
};

// Taking data into a unique_ptr first frees it on each way out. The file name has to be read
// before the dialog is destroyed. Cancelling, closing the dialog or accepting without a local file
// name leaves chosen empty, which is answered as a success without a path, not as an error.
void NativeServices::saveDialogResponseCb(GtkDialog* dialog, int response, gpointer data) {
    const std::unique_ptr<PendingDialog> pending(static_cast<PendingDialog*>(data));
    std::optional<std::string> chosen;
    if (response == GTK_RESPONSE_ACCEPT) {
        const std::unique_ptr<char, decltype(&g_free)> path(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)),
                                                            &g_free);
        if (path) {
            chosen = path.get();
            pending->services->scope_.allowChosen(*chosen);
        }
    }
    gtk_widget_destroy(GTK_WIDGET(dialog));
    pending->services->answerLater<std::optional<std::string>>(std::move(pending->answer), std::move(chosen));
}

template <typename T>
void NativeServices::answerLater(Answer<T> answer, std::expected<T, std::string> result) {
    // The lambda owns both the answer and the result, so nothing of the caller's must outlive the
    // call; mutable lets it move the result out.
    executor_.post([answer = std::move(answer), result = std::move(result)]() mutable { answer(std::move(result)); });
}

void NativeServices::osType(Answer<std::string> answer) {
    answerLater<std::string>(std::move(answer), "Linux");
}

void NativeServices::runMode(Answer<int> answer) {
    answerLater<int>(std::move(answer), 1);
}

void NativeServices::downloadsDir(Answer<std::string> answer) {
    answerLater(std::move(answer), host::downloadsDir());
}

void NativeServices::saveDialog(std::string defaultPath, std::vector<FileFilter> filters,
                                Answer<std::optional<std::string>> answer) {
    GtkWidget* dialog = newSaveDialog(defaultPath, filters);
    // Showing the dialog does not wait for the user, so the answer must live on the heap until the
    // response callback takes ownership of it.
    auto* pending = new PendingDialog{this, std::move(answer)};
    g_signal_connect(dialog, "response", G_CALLBACK(saveDialogResponseCb), pending);
    gtk_widget_show(dialog);
}

void NativeServices::writeTextFile(std::string path, std::string text, Answer<std::monostate> answer) {
    const auto downloads = host::downloadsDir();
    // Without a Downloads folder the check still runs, and only paths chosen in a dialog can then
    // pass.
    auto written = scope_.check(path, downloads ? std::optional(*downloads) : std::nullopt);
    if (written) {
        written = host::writeTextFile(path, text);
    }
    answerLater<std::monostate>(std::move(answer), written ? std::expected<std::monostate, std::string>()
                                                           : std::unexpected(written.error()));
}

} // namespace streamsift::host
