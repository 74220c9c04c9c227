// The dialog template registry: the module registers its templates when it loads; dialogs find
// them by number.
#include "platform/wnd/dialog_template.h"

#include <map>

namespace {

std::map<UINT, const DialogTemplate*>& Templates() {
    static std::map<UINT, const DialogTemplate*> templates;
    return templates;
}

}  // namespace

void RegisterDialogTemplate(const DialogTemplate* dialogTemplate) {
    if (!dialogTemplate) return;
    Templates()[dialogTemplate->id] = dialogTemplate;
}

const DialogTemplate* FindDialogTemplate(UINT id) {
    auto found = Templates().find(id);
    return found == Templates().end() ? nullptr : found->second;
}
