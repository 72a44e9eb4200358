// Typing on an X server as a player types, through its XTest extension: each character's key is
// pressed and let go at the pace given, with Shift where the layout needs it. A character that no
// key of the layout gives (an accented letter on a US layout, say) is put on a key that has no
// symbol, as a keyboard whose layout has that letter would have it. The key keeps it until the
// object goes, so that the program reading the keys never looks up a key whose symbol has already
// been taken back; or, as typing tools do, only for the one press: given back as soon as the key is
// let go. The layout is restored when the object goes.
#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>

namespace x_keyboard
{
class cXKeyboard
{
public:
    // Opens DISPLAY (":N"); Error() says why when it cannot.
    explicit cXKeyboard(const std::string& display)
    {
        m_xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        m_xtest = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!m_xlib || !m_xtest)
        {
            m_error = m_xlib ? "no libXtst.so.6 (Debian package libxtst6)" : "no libX11.so.6";
            return;
        }
        const bool found =
            Find(m_xlib, "XOpenDisplay", m_openDisplay) && Find(m_xlib, "XCloseDisplay", m_closeDisplay) &&
            Find(m_xlib, "XDisplayKeycodes", m_displayKeycodes) &&
            Find(m_xlib, "XGetKeyboardMapping", m_getMapping) &&
            Find(m_xlib, "XChangeKeyboardMapping", m_changeMapping) && Find(m_xlib, "XFree", m_free) &&
            Find(m_xlib, "XSync", m_sync) && Find(m_xtest, "XTestQueryExtension", m_queryExtension) &&
            Find(m_xtest, "XTestFakeKeyEvent", m_fakeKey) &&
            Find(m_xtest, "XTestFakeMotionEvent", m_fakeMotion);
        if (!found)
        {
            m_error = "the X libraries lack a function this test uses";
            return;
        }
        m_display = m_openDisplay(display.c_str());
        if (!m_display)
        {
            m_error = "cannot open the X display " + display;
            return;
        }
        int event = 0, error = 0, major = 0, minor = 0;
        if (!m_queryExtension(m_display, &event, &error, &major, &minor))
        {
            m_error = "the X server at " + display + " has no XTest extension";
            return;
        }
        m_displayKeycodes(m_display, &m_minKeycode, &m_maxKeycode);
        ReadLayout();
        m_shift = KeyOf(kShiftL, 0);
        if (m_shift == 0)
            m_error = "the X server's layout has no Shift key";
    }
    ~cXKeyboard()
    {
        if (m_display)
        {
            // The borrowed keys get their emptiness back.
            for (int keycode : m_borrowed)
                Empty(keycode);
            m_sync(m_display, 0);
            m_closeDisplay(m_display);
        }
        if (m_xtest)
            dlclose(m_xtest);
        if (m_xlib)
            dlclose(m_xlib);
    }
    cXKeyboard(const cXKeyboard&) = delete;
    cXKeyboard& operator=(const cXKeyboard&) = delete;

    bool Ready() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }

    // The pointer to (X, Y) of the screen: where there is no window manager, the keys go to the
    // window under it.
    void MovePointer(int x, int y)
    {
        m_fakeMotion(m_display, -1, x, y, 0);
        m_sync(m_display, 0);
    }

    // How long a spare key keeps the letter put on it.
    enum class Lending
    {
        ForTheRun,
        ForOnePress,
    };

    // TEXT (characters of the Basic Multilingual Plane), one key after the other: each held for
    // HOLD, the next pressed PACE after the one before. False, with Error() set, for a character no
    // key can be found or freed for.
    bool Type(const std::u16string& text, std::chrono::milliseconds pace, std::chrono::milliseconds hold,
              Lending lending = Lending::ForTheRun)
    {
        for (const char16_t c : text)
        {
            const auto start = std::chrono::steady_clock::now();
            const Keysym symbol = KeysymOf(c);
            int column = 0;
            int keycode = FindKey(symbol, column);
            const bool borrowed = keycode == 0;
            if (borrowed)
                keycode = BorrowKey(symbol);
            if (keycode == 0)
                return false;
            if (column == 1)
                Press(m_shift, true);
            Press(keycode, true);
            std::this_thread::sleep_for(hold);
            Press(keycode, false);
            if (column == 1)
                Press(m_shift, false);
            if (borrowed && lending == Lending::ForOnePress)
                GiveBack(keycode);
            std::this_thread::sleep_until(start + pace);
        }
        return true;
    }

    // One named key (its keysym, as X names it: 0xff0d Return) pressed and let go.
    bool Tap(unsigned long symbol, std::chrono::milliseconds hold)
    {
        int column = 0;
        const int keycode = FindKey(symbol, column);
        if (keycode == 0)
        {
            m_error = "no key of the layout gives the keysym " + std::to_string(symbol);
            return false;
        }
        Press(keycode, true);
        std::this_thread::sleep_for(hold);
        Press(keycode, false);
        return true;
    }

    static constexpr unsigned long kReturn = 0xff0d;
    static constexpr unsigned long kBackspace = 0xff08;

private:
    using Keysym = unsigned long;
    static constexpr Keysym kShiftL = 0xffe1;

    template <typename Function> static bool Find(void* library, const char* name, Function& function)
    {
        function = reinterpret_cast<Function>(dlsym(library, name));
        return function != nullptr;
    }

    // X names Latin-1 characters by their code, every other one by its code plus 0x1000000.
    static Keysym KeysymOf(char16_t c) { return c < 0x100 ? Keysym(c) : Keysym(c) + 0x1000000; }

    void ReadLayout()
    {
        const int count = m_maxKeycode - m_minKeycode + 1;
        Keysym* map = m_getMapping(m_display, static_cast<unsigned char>(m_minKeycode), count, &m_perKeycode);
        m_layout.assign(map, map + size_t(count) * size_t(m_perKeycode));
        m_free(map);
    }

    // The key that gives SYMBOL in COLUMN (0 plain, 1 with Shift) of the layout, or 0.
    int KeyOf(Keysym symbol, int column) const
    {
        for (int keycode = m_minKeycode; keycode <= m_maxKeycode; ++keycode)
            if (m_layout[size_t(keycode - m_minKeycode) * size_t(m_perKeycode) + size_t(column)] == symbol)
                return keycode;
        return 0;
    }

    int FindKey(Keysym symbol, int& column) const
    {
        for (column = 0; column < 2 && column < m_perKeycode; ++column)
            if (const int keycode = KeyOf(symbol, column))
                return keycode;
        column = 0;
        return 0;
    }

    // A key without any symbol, now giving SYMBOL plain and with Shift.
    int BorrowKey(Keysym symbol)
    {
        for (int keycode = m_maxKeycode; keycode >= m_minKeycode; --keycode)
        {
            const Keysym* row = &m_layout[size_t(keycode - m_minKeycode) * size_t(m_perKeycode)];
            bool empty = true;
            for (int k = 0; k < m_perKeycode; ++k)
                empty = empty && row[k] == 0;
            if (!empty)
                continue;
            std::vector<Keysym> symbols(size_t(m_perKeycode), 0);
            symbols[0] = symbol;
            if (m_perKeycode > 1)
                symbols[1] = symbol;
            m_changeMapping(m_display, keycode, m_perKeycode, symbols.data(), 1);
            m_sync(m_display, 0);
            m_borrowed.push_back(keycode);
            ReadLayout();
            return keycode;
        }
        m_error = "no free key to put the keysym " + std::to_string(symbol) + " on";
        return 0;
    }

    // KEYCODE, borrowed, without a symbol again.
    void GiveBack(int keycode)
    {
        Empty(keycode);
        m_sync(m_display, 0);
        m_borrowed.erase(std::find(m_borrowed.begin(), m_borrowed.end(), keycode));
        ReadLayout();
    }

    void Empty(int keycode)
    {
        std::vector<Keysym> none(size_t(m_perKeycode), 0);
        m_changeMapping(m_display, keycode, m_perKeycode, none.data(), 1);
    }

    void Press(int keycode, bool down)
    {
        m_fakeKey(m_display, unsigned(keycode), down ? 1 : 0, 0);
        m_sync(m_display, 0);
    }

    void* m_xlib = nullptr;
    void* m_xtest = nullptr;
    void* m_display = nullptr;
    std::string m_error;
    int m_minKeycode = 0;
    int m_maxKeycode = 0;
    int m_perKeycode = 0;
    std::vector<Keysym> m_layout;
    std::vector<int> m_borrowed;
    int m_shift = 0;

    void* (*m_openDisplay)(const char*) = nullptr;
    int (*m_closeDisplay)(void*) = nullptr;
    int (*m_displayKeycodes)(void*, int*, int*) = nullptr;
    Keysym* (*m_getMapping)(void*, unsigned char, int, int*) = nullptr;
    int (*m_changeMapping)(void*, int, int, Keysym*, int) = nullptr;
    int (*m_free)(void*) = nullptr;
    int (*m_sync)(void*, int) = nullptr;
    int (*m_queryExtension)(void*, int*, int*, int*, int*) = nullptr;
    int (*m_fakeKey)(void*, unsigned, int, unsigned long) = nullptr;
    int (*m_fakeMotion)(void*, int, int, int, unsigned long) = nullptr;
};
} // namespace x_keyboard
