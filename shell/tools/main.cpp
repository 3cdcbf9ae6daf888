// profile-print FILE: prints a local profile file ("GameRepo.bfp") as JSON, members in file
// order, and says on stderr whether the game would load it. Exit status 0 when it would.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "shell/tools/ProfilePrint.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: profile-print FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "profile-print: cannot open %s\n", argv[1]);
    return 2;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::printf("%s\n", eng::DumpJson(ProfilePrint::Stream(bytes), 2).c_str());
  std::string problem;
  if (!ProfilePrint::IsLoadableProfile(bytes, &problem)) {
    std::fprintf(stderr, "profile-print: the game reads this file as no record: %s\n", problem.c_str());
    return 1;
  }
  return 0;
}
