/*
 * Hands the module's strings, the chat window's template and then the templates of the other
 * dialog groups to the platform, behind a run-once flag. The chat template goes through a local
 * table; the other groups register through their own functions.
 */
#include "res/chat_resources.h"

#include "res/irc_dialog_templates.h"
#include "res/preferences_templates.h"
#include "res/priv_msg_dlg_template.h"
#include "res/resource_tables.h"
#include "res/room_dialog_templates.h"
#include "res/small_dialog_templates.h"

namespace {

const DialogTemplate* const kTemplates[] = {
    &kChatDlgTemplate,
};

}  // namespace

void RegisterChatResources() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterStringTable(kChatStrings, kChatStringCount);
    for (const DialogTemplate* dialogTemplate : kTemplates) RegisterDialogTemplate(dialogTemplate);
    RegisterPrivMsgDlgTemplate();
    RegisterSmallDialogTemplates();
    RegisterIrcDialogTemplates();
    RegisterRoomDialogTemplates();
    RegisterPreferencesTemplates();
}
