// One entry point registers every control class, once.
#include "platform/internal/control_classes.h"

// The lambda initialises a function-local static, so it runs on the first call only, even when
// threads race; CEdit::Create can therefore call this every time at little cost.
void RegisterControlClasses() {
    static const bool registered = [] {
        RegisterButtonClass();
        RegisterStaticClass();
        RegisterEditClass();
        RegisterRichEditClass();
        RegisterListBoxClass();
        RegisterComboBoxClass();
        RegisterProgressClass();
        RegisterSliderClass();
        RegisterToolTipClass();
        RegisterDialogClass();
        return true;
    }();
    (void)registered;
}
