// The key-to-echo yardstick of the benchmark: the least a terminal program can
// do with a key. Raw mode, then each byte read is written straight back, until
// "q" or the terminal closes.
#include <termios.h>
#include <unistd.h>

int main() {
  termios found{};
  const bool isTerminal = tcgetattr(STDIN_FILENO, &found) == 0;
  if (isTerminal) {
    termios raw = found;
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  char byte = 0;
  while (read(STDIN_FILENO, &byte, 1) == 1 && byte != 'q') {
    if (write(STDOUT_FILENO, &byte, 1) != 1) break;
  }
  if (isTerminal) tcsetattr(STDIN_FILENO, TCSANOW, &found);
  return 0;
}
