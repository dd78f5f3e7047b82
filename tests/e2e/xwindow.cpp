// The window manager's part in end-to-end tests, under an X server that has none:
//   xwindow list PID      prints "ID TITLE" for each top-level window of the process
//   xwindow close PID     asks every top-level window of the process to close
//   xwindow close-id ID   asks one window to close
//   xwindow keys PID KEY… gives the process's first window the keyboard focus and presses each
//                         KEY as a keyboard would: "Tab", "shift+Tab", "ctrl+s", "Return",
//                         "Escape", or "text:abc" for the letters of abc one by one
// Closing sends WM_DELETE_WINDOW, as a window manager does when the close button is clicked.
// The keys are real X key events (XTEST), which the web driver of this engine cannot send.
// Exits 1 when no window matched.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

unsigned long window_pid(Display* display, Window window) {
  Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  unsigned long pid = 0;
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr && count == 1 && format == 32) {
    pid = *reinterpret_cast<unsigned long*>(data);
  }
  if (data) XFree(data);
  return pid;
}

std::string window_title(Display* display, Window window) {
  Atom name_atom = XInternAtom(display, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, name_atom, 0, 1024, False, utf8, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr) {
    title.assign(reinterpret_cast<char*>(data), count);
  }
  if (data) XFree(data);
  return title;
}

std::vector<Window> windows_of(Display* display, unsigned long pid) {
  Window root, parent;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> found;
  XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
    if (attributes.map_state == IsViewable && window_pid(display, children[i]) == pid) {
      found.push_back(children[i]);
    }
  }
  if (children) XFree(children);
  return found;
}

void ask_to_close(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
}

// Presses and releases one key with its modifiers; false for a name X does not know.
bool press(Display* display, const std::string& key) {
  std::vector<KeyCode> held;
  std::string rest = key;
  for (auto [prefix, modifier] : {std::pair{"ctrl+", XK_Control_L}, std::pair{"shift+", XK_Shift_L},
                                  std::pair{"alt+", XK_Alt_L}}) {
    if (rest.rfind(prefix, 0) == 0) {
      held.push_back(XKeysymToKeycode(display, modifier));
      rest = rest.substr(std::strlen(prefix));
    }
  }
  KeySym symbol = XStringToKeysym(rest.c_str());
  KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
  if (code == 0) return false;
  // An upper-case letter is the letter's key with Shift.
  if (rest.size() == 1 && rest[0] >= 'A' && rest[0] <= 'Z') {
    held.push_back(XKeysymToKeycode(display, XK_Shift_L));
  }
  for (KeyCode modifier : held) XTestFakeKeyEvent(display, modifier, True, CurrentTime);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  for (auto it = held.rbegin(); it != held.rend(); ++it) {
    XTestFakeKeyEvent(display, *it, False, CurrentTime);
  }
  XSync(display, False);
  return true;
}

int send_keys(Display* display, unsigned long pid, int count, char** keys) {
  std::vector<Window> found = windows_of(display, pid);
  if (found.empty()) return 1;
  XSetInputFocus(display, found.front(), RevertToParent, CurrentTime);
  XSync(display, False);
  for (int i = 0; i < count; ++i) {
    std::string key = keys[i];
    std::vector<std::string> presses;
    if (key.rfind("text:", 0) == 0) {
      for (char c : key.substr(5)) presses.push_back(c == ' ' ? "space" : std::string(1, c));
    } else {
      presses.push_back(key);
    }
    for (const std::string& one : presses) {
      if (!press(display, one)) {
        std::fprintf(stderr, "unbekannte Taste: %s\n", one.c_str());
        return 2;
      }
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || (argc > 3 && std::strcmp(argv[1], "keys") != 0)) {
    std::fprintf(stderr,
                 "Aufruf: %s list|close PID  oder  %s close-id FENSTER  oder  %s keys PID TASTE…\n",
                 argv[0], argv[0], argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "keine Anzeige\n");
    return 2;
  }
  unsigned long number = std::strtoul(argv[2], nullptr, 10);
  if (std::strcmp(argv[1], "keys") == 0) {
    int result = send_keys(display, number, argc - 3, argv + 3);
    XCloseDisplay(display);
    return result;
  }
  bool matched = false;
  if (std::strcmp(argv[1], "close-id") == 0) {
    ask_to_close(display, static_cast<Window>(number));
    matched = true;
  } else {
    for (Window window : windows_of(display, number)) {
      matched = true;
      if (std::strcmp(argv[1], "list") == 0) {
        std::printf("%lu %s\n", static_cast<unsigned long>(window),
                    window_title(display, window).c_str());
      } else {
        ask_to_close(display, window);
      }
    }
  }
  XFlush(display);
  XCloseDisplay(display);
  return matched ? 0 : 1;
}
