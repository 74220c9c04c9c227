// The module's string table.
#include <iterator>

#include "res/resource_ids.h"
#include "res/resource_tables.h"

// The extern declaration in resource_tables.h gives this constant external linkage; without that
// include other units could not link to it.
const StringEntry kChatStrings[] = {
    {IDS_APP_TITLE, "zelto Netscape Plugin"},      {IDS_FULL_NAME, "zelto Chat Plug-in 2.2"},
    {IDS_HOME_PAGE, "http://www.zelto.com/"},      {IDS_HOME_HOST, "www.zelto.com"},
    {IDS_HELP_PAGE, "http://www.zelto.com/help/"}, {IDS_CLIENT_VERSION, "2.2 ns "},
};
// Counted here, where the array's bound is known; its extern declaration has none.
const std::size_t kChatStringCount = std::size(kChatStrings);
