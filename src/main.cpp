#include "shell/application.h"

int main() {
  return privanto::shell::run_application();
}
