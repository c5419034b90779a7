/* The field's program of the dwell measurements: appends the moment it runs, in nanoseconds since
 * the epoch, to the file its argument names. A compiled program starts in about a millisecond, so
 * the figures show the monitor's own delay; a shell script calling date(1) adds two starts of
 * tens of milliseconds on a busy machine. */
#include <stdio.h>
#include <sys/time.h>

int main(int argc, char** argv) {
  /* Microseconds are finer than anything the measurement tells apart. */
  struct timeval now;
  if (gettimeofday(&now, NULL) != 0 || argc != 2) return 2;
  FILE* stamps = fopen(argv[1], "a");
  if (!stamps) return 1;
  const int written =
      fprintf(stamps, "%lld%06ld000\n", (long long)now.tv_sec, (long)now.tv_usec) > 0;
  return fclose(stamps) == 0 && written ? 0 : 1;
}
