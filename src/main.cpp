/*
 * Hands the command line to run_application and returns its exit status.
 */
#include "shell/application.h"

int main(int argc, char** argv) {
  return privanto::shell::run_application(argc, argv);
}
