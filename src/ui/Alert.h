// Alert: a modal message with a message text, an informative text, a style and buttons.
// Buttons answer 1000, 1001, 1002, ... in the order they were added; an alert without
// buttons gets "OK" when shown. The first button is the default (key equivalent "\r"),
// a button titled "Cancel" the cancel button.
//
// The older form (alertWithMessageText) answers the default, alternate and other
// returns 1, 0 and -1 instead.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace halden::ui {

class Button;
class Image;
class Window;

enum class AlertStyle { Warning, Informational, Critical };
const char* describe(AlertStyle style);

enum AlertReturn : long {
    kAlertFirstButtonReturn = 1000,
    kAlertSecondButtonReturn = 1001,
    kAlertThirdButtonReturn = 1002,
    kAlertDefaultReturn = 1,
    kAlertAlternateReturn = 0,
    kAlertOtherReturn = -1,
};

class Alert : public std::enable_shared_from_this<Alert> {
public:
    static std::shared_ptr<Alert> create() { return std::make_shared<Alert>(); }
    // The older form: default button (nullopt: "OK"), alternate and other buttons when
    // given; it answers kAlertDefaultReturn, kAlertAlternateReturn, kAlertOtherReturn.
    static std::shared_ptr<Alert> alertWithMessageText(const std::string& message,
                                                       std::optional<std::string> defaultButton,
                                                       std::optional<std::string> alternateButton,
                                                       std::optional<std::string> otherButton,
                                                       const std::string& informativeText);

    const std::string& messageText() const { return messageText_; }
    void setMessageText(std::string text) { messageText_ = std::move(text); }
    const std::string& informativeText() const { return informativeText_; }
    void setInformativeText(std::string text) { informativeText_ = std::move(text); }
    AlertStyle alertStyle() const { return style_; }
    void setAlertStyle(AlertStyle style) { style_ = style; }
    const std::shared_ptr<Image>& icon() const { return icon_; }
    void setIcon(std::shared_ptr<Image> icon) { icon_ = std::move(icon); }

    // Adds a button answering 1000 + its position; answers it.
    std::shared_ptr<Button> addButtonWithTitle(const std::string& title);
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
    std::vector<std::string> buttonTitles() const;
    bool isLegacy() const { return legacy_; }

    // Shows the alert through the presenter and answers the code of the button chosen.
    long runModal();
    // Shows the alert as a sheet on window (modally when there is no window); the
    // completion gets the code once the alert is dismissed.
    void beginSheetModalForWindow(const std::shared_ptr<Window>& window, std::function<void(long code)> completion);

    // A button position's code as this alert answers it (legacy mapping applied).
    long codeForButtonIndex(std::size_t index) const;

private:
    void ensureButton();
    std::string messageText_;
    std::string informativeText_;
    AlertStyle style_ = AlertStyle::Warning;
    std::shared_ptr<Image> icon_;
    std::vector<std::shared_ptr<Button>> buttons_;
    bool legacy_ = false;
};

}  // namespace halden::ui
