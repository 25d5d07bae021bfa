// Windows virtual-key codes of the physical key. On X the key's unshifted keysym (level 0)
// names it, so Shift, Caps Lock and the keyboard layout's shifted symbols do not change the
// code: '=' and '+' on one key are both VK_OEM_PLUS. Keypad keys follow Num Lock, as on
// Win32. Elsewhere Qt's key code is the best there is.
#include <X11/keysym.h>
#include <QKeyEvent>

#include "qt/X11.h"

namespace {

// Turns an X keysym into a virtual-key code. The caller passes the level 0 keysym, so the table
// needs only unshifted symbols, plus a few alternatives such as capital letters. A result of 0
// means that the table has no entry, and VirtualKeyOf then tries Qt's key code.
WORD FromKeySym(unsigned long Sym) {
    // Win32 uses the capital letter's character code for a letter key, whatever the case typed:
    // XK_q is 16 after XK_a and gives 'A' + 16, which is 'Q'.
    if (Sym >= XK_a && Sym <= XK_z) return static_cast<WORD>('A' + (Sym - XK_a));
    if (Sym >= XK_A && Sym <= XK_Z) return static_cast<WORD>('A' + (Sym - XK_A));
    if (Sym >= XK_0 && Sym <= XK_9) return static_cast<WORD>('0' + (Sym - XK_0));
    // Both ranges run without gaps, so the offset carries over: XK_F5 is 4 after XK_F1 and gives
    // VK_F1 + 4, which is VK_F5.
    if (Sym >= XK_F1 && Sym <= XK_F24) return static_cast<WORD>(VK_F1 + (Sym - XK_F1));
    switch (Sym) {
        case XK_space:
            return VK_SPACE;
        case XK_Return:
            return VK_RETURN;
        case XK_Escape:
            return VK_ESCAPE;
        case XK_BackSpace:
            return VK_BACK;
        case XK_Tab:
        case XK_ISO_Left_Tab:
            return VK_TAB;
        case XK_Left:
            return VK_LEFT;
        case XK_Up:
            return VK_UP;
        case XK_Right:
            return VK_RIGHT;
        case XK_Down:
            return VK_DOWN;
        case XK_Home:
            return VK_HOME;
        case XK_End:
            return VK_END;
        case XK_Prior:
            return VK_PRIOR;
        case XK_Next:
            return VK_NEXT;
        case XK_Insert:
            return VK_INSERT;
        case XK_Delete:
            return VK_DELETE;
        case XK_Pause:
            return VK_PAUSE;
        case XK_Print:
            return 0x2C;
        case XK_Scroll_Lock:
            return 0x91;
        case XK_Num_Lock:
            return VK_NUMLOCK;
        case XK_Caps_Lock:
            return VK_CAPITAL;
        // Left and right share one code for Shift, Control and Alt, so the result does not tell
        // the sides apart; the two Super keys below keep separate codes.
        case XK_Shift_L:
        case XK_Shift_R:
            return VK_SHIFT;
        case XK_Control_L:
        case XK_Control_R:
            return VK_CONTROL;
        case XK_Alt_L:
        case XK_Alt_R:
        // AltGr counts as Alt here, as Key_AltGr does in FromQtKey, so both routes agree.
        case XK_ISO_Level3_Shift:
            return VK_MENU;
        case XK_Super_L:
            return 0x5B;
        case XK_Super_R:
            return 0x5C;
        case XK_Menu:
            return 0x5D;
        case XK_equal:
            return VK_OEM_PLUS;
        case XK_minus:
            return VK_OEM_MINUS;
        case XK_comma:
            return VK_OEM_COMMA;
        case XK_period:
            return VK_OEM_PERIOD;
        case XK_semicolon:
            return VK_OEM_1;
        case XK_slash:
            return VK_OEM_2;
        case XK_grave:
            return VK_OEM_3;
        case XK_bracketleft:
            return VK_OEM_4;
        case XK_backslash:
            return VK_OEM_5;
        case XK_bracketright:
            return VK_OEM_6;
        case XK_apostrophe:
            return VK_OEM_7;
        // At level 0 this symbol means a key of its own. FromQtKey cannot know that and takes
        // Key_Less for the shifted comma key.
        case XK_less:
            return 0xE2;  // VK_OEM_102, the extra key of ISO keyboards
        default:
            return 0;
    }
}

// A keypad key, by what Qt made of it with the Num Lock state applied.
WORD FromKeypad(int Key) {
    // With Num Lock on, keypad 7 arrives as Key_7 and gives VK_NUMPAD0 + 7; with it off the same
    // key arrives as Key_Home and gives VK_HOME below.
    if (Key >= Qt::Key_0 && Key <= Qt::Key_9) return static_cast<WORD>(VK_NUMPAD0 + (Key - Qt::Key_0));
    switch (Key) {
        case Qt::Key_Plus:
            return VK_ADD;
        case Qt::Key_Minus:
            return VK_SUBTRACT;
        case Qt::Key_Asterisk:
            return VK_MULTIPLY;
        case Qt::Key_Slash:
            return VK_DIVIDE;
        // The keypad's decimal key types a point or a comma depending on the layout; both are the
        // same key.
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return VK_DECIMAL;
        case Qt::Key_Enter:
        case Qt::Key_Return:
            return VK_RETURN;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_Insert:
            return VK_INSERT;
        case Qt::Key_Delete:
            return VK_DELETE;
        case Qt::Key_Clear:
            return 0x0C;  // VK_CLEAR, keypad 5 without Num Lock
        case Qt::Key_NumLock:
            return VK_NUMLOCK;
        default:
            // Not the end of the search: a keypad '=' gets 0 here, and Key_Equal in FromQtKey then
            // makes it VK_OEM_PLUS.
            return 0;
    }
}

// The last resort, for keys that the other two tables did not settle. Qt's code follows the symbol
// typed, Shift included, so the punctuation cases pair the unshifted and shifted symbols of a US
// keyboard to get one code per key.
WORD FromQtKey(int Key) {
    if (Key >= Qt::Key_A && Key <= Qt::Key_Z) return static_cast<WORD>('A' + (Key - Qt::Key_A));
    if (Key >= Qt::Key_0 && Key <= Qt::Key_9) return static_cast<WORD>('0' + (Key - Qt::Key_0));
    // Qt numbers function keys beyond F24, but Win32 has no codes for those; they end in the
    // default case.
    if (Key >= Qt::Key_F1 && Key <= Qt::Key_F24) return static_cast<WORD>(VK_F1 + (Key - Qt::Key_F1));
    switch (Key) {
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as Key_Backtab; it is still the Tab key.
        case Qt::Key_Backtab:
            return VK_TAB;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_Insert:
            return VK_INSERT;
        case Qt::Key_Delete:
            return VK_DELETE;
        case Qt::Key_Pause:
            return VK_PAUSE;
        case Qt::Key_CapsLock:
            return VK_CAPITAL;
        case Qt::Key_NumLock:
            return VK_NUMLOCK;
        case Qt::Key_Shift:
            return VK_SHIFT;
        case Qt::Key_Control:
            return VK_CONTROL;
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
            return VK_MENU;
        case Qt::Key_Equal:
        case Qt::Key_Plus:
            return VK_OEM_PLUS;
        case Qt::Key_Minus:
        case Qt::Key_Underscore:
            return VK_OEM_MINUS;
        case Qt::Key_Comma:
        case Qt::Key_Less:
            return VK_OEM_COMMA;
        case Qt::Key_Period:
        case Qt::Key_Greater:
            return VK_OEM_PERIOD;
        case Qt::Key_Semicolon:
        case Qt::Key_Colon:
            return VK_OEM_1;
        case Qt::Key_Slash:
        case Qt::Key_Question:
            return VK_OEM_2;
        case Qt::Key_QuoteLeft:
        case Qt::Key_AsciiTilde:
            return VK_OEM_3;
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft:
            return VK_OEM_4;
        case Qt::Key_Backslash:
        case Qt::Key_Bar:
            return VK_OEM_5;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight:
            return VK_OEM_6;
        case Qt::Key_Apostrophe:
        case Qt::Key_QuoteDbl:
            return VK_OEM_7;
        // Shifted main-row digits where the layout is not known.
        case Qt::Key_Exclam:
            return '1';
        case Qt::Key_At:
            return '2';
        case Qt::Key_NumberSign:
            return '3';
        case Qt::Key_Dollar:
            return '4';
        case Qt::Key_Percent:
            return '5';
        case Qt::Key_AsciiCircum:
            return '6';
        case Qt::Key_Ampersand:
            return '7';
        // Only the main row's asterisk should end up here: one with the keypad modifier has
        // already become VK_MULTIPLY in FromKeypad.
        case Qt::Key_Asterisk:
            return '8';
        case Qt::Key_ParenLeft:
            return '9';
        case Qt::Key_ParenRight:
            // The character '0' is 0x30, so it is not mistaken for the 0 that means no key.
            return '0';
        default:
            // Nothing is tried after this, so the 0 reaches the caller of VirtualKeyOf as a key
            // without a code.
            return 0;
    }
}

}  // namespace

inline namespace KadrantInternal {
// Asks up to three tables, the most exact first, and takes the first answer that is not 0. The
// order matters, because the later tables would answer for some keys with a less fitting code.
WORD VirtualKeyOf(const QKeyEvent* Event) {
    // The keypad goes first because only Qt's key code has Num Lock applied. Without this step
    // keypad 7 would come out of FromQtKey as the main row's '7'.
    if (Event->modifiers() & Qt::KeypadModifier) {
        if (const WORD Key = FromKeypad(Event->key())) return Key;
    }
    // On X the native scan code is the keycode that LevelZeroKeySym expects. An event made without
    // a real key press can carry 0, which names no key, and goes straight to Qt's code.
    if (X11::Available() && Event->nativeScanCode() != 0) {
        if (const WORD Key = FromKeySym(X11::LevelZeroKeySym(Event->nativeScanCode()))) return Key;
    }
    // Shift and '=' show how the routes meet: on X the keysym is still XK_equal, elsewhere Qt says
    // Key_Plus, and both give VK_OEM_PLUS.
    return FromQtKey(Event->key());
}
}  // namespace KadrantInternal
