// map-wait COMMAND...: starts COMMAND on the X display $DISPLAY and prints,
// on one line, the milliseconds from the start until the display maps its
// first top-level window and the program's resident memory in kilobytes half
// a second later; then ends it (SIGTERM) and waits for it. Exit 1 when no
// window is mapped within 20 s. For the start-up comparison in bench/.
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

long ResidentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: map-wait COMMAND [ARGUMENT...]\n");
    return 2;
  }
  xcb_connection_t* x = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(x)) {
    std::fprintf(stderr, "map-wait: no X display\n");
    return 1;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
  // A round trip: the mask is in place before the program starts.
  free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));

  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    std::perror("map-wait: exec");
    _exit(127);
  }
  bool mapped = false;
  pollfd p{xcb_get_file_descriptor(x), POLLIN, 0};
  while (!mapped && poll(&p, 1, 20000) == 1) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
      if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
          !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect)
        mapped = true;
      free(event);
    }
    if (xcb_connection_has_error(x)) break;
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  int status = 0;
  if (mapped) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::printf("%.1f %ld\n", std::chrono::duration<double, std::milli>(elapsed).count(),
                ResidentKilobytes(child));
  }
  kill(child, SIGTERM);
  waitpid(child, &status, 0);
  xcb_disconnect(x);
  return mapped ? 0 : 1;
}
