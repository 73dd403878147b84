#pragma once
// Qt implementations of the host's injected facilities.
#include <QString>
#include <QWidget>

#include <memory>

#include "commands/commands.hpp"

namespace meridal::host {

class QtSaveDialog final : public SaveDialog {
public:
    explicit QtSaveDialog(QWidget* parent) : parent_(parent) {}
    std::optional<std::filesystem::path> chooseSavePath(const std::string& suggestedName,
                                                        const std::optional<FileFilter>& filter) override;

private:
    QWidget* parent_;
};

// The native save dialog, or with MERIDAL_TEST_SAVE_DIR set a folder that takes the suggested
// name without asking (tests check the bytes that reach the disk).
std::unique_ptr<SaveDialog> makeSaveDialog(QWidget* parent);

// Opens files and URLs with the default handler, never through a shell string.
// MERIDAL_OPEN_COMMAND names a program to use instead (tests record what would open).
class QtOpener final : public Opener {
public:
    std::optional<std::string> openPath(const std::filesystem::path& path) override;
    std::optional<std::string> openUrl(const QString& url);
};

}  // namespace meridal::host
