// Open and save panels: a person picks a file (save: a place and a name). The presenter
// answers for the person; runModal answers kModalResponseOK or kModalResponseCancel and
// leaves the chosen paths in the panel.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace halden::ui {

class Window;

class SavePanel : public std::enable_shared_from_this<SavePanel> {
public:
    static std::shared_ptr<SavePanel> savePanel() { return std::make_shared<SavePanel>(); }
    virtual ~SavePanel() = default;
    virtual bool isOpenPanel() const { return false; }

    // The folder shown first (a path).
    const std::string& directory() const { return directory_; }
    void setDirectory(std::string path) { directory_ = std::move(path); }
    // The suggested file name (save panels).
    const std::string& nameFieldStringValue() const { return nameField_; }
    void setNameFieldStringValue(std::string name) { nameField_ = std::move(name); }
    // Extensions the panel offers; empty means any file type.
    const std::vector<std::string>& allowedFileTypes() const { return allowedFileTypes_; }
    void setAllowedFileTypes(std::vector<std::string> types) { allowedFileTypes_ = std::move(types); }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::string& message() const { return message_; }
    void setMessage(std::string message) { message_ = std::move(message); }
    bool canCreateDirectories() const { return canCreateDirectories_; }
    void setCanCreateDirectories(bool b) { canCreateDirectories_ = b; }

    // The chosen path after OK (the first one for open panels); nullopt otherwise.
    std::optional<std::string> url() const;
    const std::vector<std::string>& urls() const { return chosen_; }
    // Set by the presenter for the person's choice.
    void setChosenPaths(std::vector<std::string> paths) { chosen_ = std::move(paths); }

    long runModal();
    // As a sheet on window (modally when there is no window); the completion gets the code.
    void beginSheetModalForWindow(const std::shared_ptr<Window>& window, std::function<void(long code)> completion);

private:
    std::string directory_;
    std::string nameField_;
    std::vector<std::string> allowedFileTypes_;
    std::string title_;
    std::string message_;
    bool canCreateDirectories_ = true;
    std::vector<std::string> chosen_;
};

class OpenPanel : public SavePanel {
public:
    static std::shared_ptr<OpenPanel> openPanel() { return std::make_shared<OpenPanel>(); }
    bool isOpenPanel() const override { return true; }
    bool canChooseFiles() const { return canChooseFiles_; }
    void setCanChooseFiles(bool b) { canChooseFiles_ = b; }
    bool canChooseDirectories() const { return canChooseDirectories_; }
    void setCanChooseDirectories(bool b) { canChooseDirectories_ = b; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool b) { allowsMultipleSelection_ = b; }

private:
    bool canChooseFiles_ = true;
    bool canChooseDirectories_ = false;
    bool allowsMultipleSelection_ = false;
};

}  // namespace halden::ui
