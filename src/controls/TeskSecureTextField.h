// TeskSecureTextField: the secure-entry twin of TeskTextField (see TeskTextField.h for
// what they share and where they differ).
#pragma once

#include <memory>
#include <string>

#include "controls/TeskTextField.h"

namespace halden {

// Joins the toolkit's secure field with the logic in TeskField, which reaches the widget through
// field(). Both bases have methods of the same name, so the overrides below settle which one runs.
class TeskSecureTextField : public ui::SecureTextField, public TeskField {
public:
    explicit TeskSecureTextField(ui::Rect frame = {}) : ui::SecureTextField(frame) {}
    static std::shared_ptr<TeskSecureTextField> create(ui::Rect frame = {}) {
        return std::make_shared<TeskSecureTextField>(frame);
    }
    std::string className() const override { return "TeskSecureTextField"; }

    ui::TextField& field() override { return *this; }
    using TeskField::setDoubleValue;
    using TeskField::setIntValue;
    using TeskField::textDidEndEditing;
    using ui::SecureTextField::textDidEndEditing;

    void awakeFromNib() override { loadedFromFile(); }
    bool textViewShouldChangeTextInRangeReplacementString(ui::TextView& textView, ui::Range range,
                                                          const std::string& replacement) override {
        // The shared check comes first, and the toolkit is asked only if it agrees; both must
        // accept the edit.
        return shouldChangeTextInRange(textView, range, replacement) &&
               ui::SecureTextField::textViewShouldChangeTextInRangeReplacementString(textView, range, replacement);
    }
    void didEndEditing(const ui::ControlTextNote* note) override { TeskField::textDidEndEditing(note); }

protected:
    bool isSecureTwin() const override { return true; }
    // Calls the toolkit version by its qualified name. An unqualified didEndEditing would dispatch
    // to the override above and land in TeskField again.
    void toolkitDidEndEditing(const ui::ControlTextNote* note) override { ui::SecureTextField::didEndEditing(note); }
};

}  // namespace halden
