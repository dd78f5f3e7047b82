// The window manager's part in end-to-end tests, under an X server that has none:
//   xwindow list PID      prints "ID TITLE" for each top-level window of the process
//   xwindow close PID     asks every top-level window of the process to close
//   xwindow close-id ID   asks one window to close
// Closing sends WM_DELETE_WINDOW, as a window manager does when the close button is clicked.
// Exits 1 when no window matched.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "Aufruf: %s list|close PID  oder  %s close-id FENSTER\n", argv[0],
                 argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "keine Anzeige\n");
    return 2;
  }
  unsigned long number = std::strtoul(argv[2], nullptr, 10);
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
