// Asks the top-level windows of one process to close, as a window manager does when the user
// clicks the close button: a WM_DELETE_WINDOW message for every window whose _NET_WM_PID
// matches. Exits 0 when at least one window was asked, 1 otherwise.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

static unsigned long window_pid(Display* display, Window window, Atom pid_atom) {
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

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Aufruf: %s PID\n", argv[0]);
    return 2;
  }
  unsigned long pid = std::strtoul(argv[1], NULL, 10);
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "keine Anzeige\n");
    return 2;
  }
  Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
  Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
  Window root_return, parent;
  Window* children = nullptr;
  unsigned int count = 0;
  int asked = 0;
  XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count);
  for (unsigned int i = 0; i < count; ++i) {
    if (window_pid(display, children[i], pid_atom) != pid) continue;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = children[i];
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(delete_window);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, children[i], False, NoEventMask, &event);
    asked = 1;
  }
  if (children) XFree(children);
  XFlush(display);
  XCloseDisplay(display);
  return asked ? 0 : 1;
}
