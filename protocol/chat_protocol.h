#pragma once
// What the chat window, the views and the dialogs may ask of a chat protocol, whichever it is.
// Every operation has a harmless default, so a caller never asks which protocol it
// holds: the implementation that has no use for an operation simply does nothing.

/// The menu whose list GetMenuList and InvokeMenuItem serve: the room's exits.
inline constexpr int MENU_ROOM_EXITS = 144;

class CChatProtocol {
public:
    virtual ~CChatProtocol() = default;

    /// Logs in right after the connection is made; the result is not used by the caller.
    virtual int Login() { return 0; }
    /// Says goodbye before the connection is closed.
    virtual void Logout() {}
    /// Asked before connecting: nonzero to go on.
    virtual int PrepareConnect() { return 0; }
    /// Consumes received bytes. buffer holds length bytes followed by a 0 byte and one more byte,
    /// and may be written to. When the data ends inside an item, *incomplete is set nonzero and
    /// the result points at the item's first byte; the caller keeps the bytes from there on.
    virtual char* ProcessIncoming(char* buffer, int length, int* incomplete) {
        (void)buffer, (void)length, (void)incomplete;
        return nullptr;
    }
    /// A line the user typed.
    virtual void SendInput(const char* text) { (void)text; }
    /// Shows a text in the display with a display text type.
    virtual void ShowText(const char* text, int style) { (void)text, (void)style; }
    virtual void ChangeNick(const char* nickname) { (void)nickname; }
    virtual void JoinChannel(const char* channel, const char* key) { (void)channel, (void)key; }
    /// Kept in its place in the table; nothing implements or calls it.
    virtual void Reserved1(const char* argument) { (void)argument; }
    virtual void SetIgnore(const char* name, int on) { (void)name, (void)on; }
    virtual void RequestWhois(const char* name) { (void)name; }
    /// A NULL-terminated list of the menu's entries, or NULL.
    virtual char** GetMenuList(int menuId) {
        (void)menuId;
        return nullptr;
    }
    virtual void SendPrivateMessage(const char* recipients, const char* text) {
        (void)recipients, (void)text;
    }
    /// Runs entry number entry (from 1) of the menu's list.
    virtual void InvokeMenuItem(int menuId, int entry) { (void)menuId, (void)entry; }
    virtual void SetFollow(const char* name, int on) { (void)name, (void)on; }
    virtual void RequestUserList() {}
    /// Kept in its place in the table; nothing implements or calls it.
    virtual void Reserved2(const char* argument) { (void)argument; }
    /// Sends the text to the server unchanged.
    virtual void SendRaw(const char* text) { (void)text; }
    /// 1 when messages of the name are ignored, else 0.
    virtual int IsIgnored(const char* name) {
        (void)name;
        return 0;
    }
    virtual void RequestEmotions() {}
    virtual void RequestUserPrefs() {}
};
