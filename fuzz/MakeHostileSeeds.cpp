// Writes the large hostile inputs into the fuzz corpora at run time, so the repository keeps
// only small seeds: deep JSON nesting, a long reference chain, and packed texts that claim or
// really hold far more than the reader takes.
//   fuzz_seeds OUTDIR   ->   OUTDIR/<target>/<name>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backend/data/Zipper.h"
#include "platform/data/Base64.h"
#include "platform/data/Bzip2.h"
#include "platform/data/Nrbf.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& dir, const std::string& target, const std::string& name, const std::string& bytes) {
  fs::create_directories(dir / target);
  std::ofstream(dir / target / name, std::ios::binary) << bytes;
}

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds OUTDIR\n");
    return 2;
  }
  const fs::path out = argv[1];

  // 100,000 nested arrays (200 KB), bare, in an envelope and as a request body.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  Write(out, "reply_envelope", "deep-arrays", deep);
  Write(out, "reply_envelope", "deep-in-envelope", R"({"status":200,"message":"","data":)" + deep + R"(,"totalpage":0})");
  Write(out, "server_body", "deep-guestlogin", std::string(1, '\0') + deep);
  Write(out, "server_body", "deep-cloud-record", std::string(1, '\4') + R"({"Data":")" + deep + R"("})");

  // A 99,000-object reference chain (about 1.4 MB).
  eng::NrbfObjectPtr head;
  for (int i = 0; i < 99000; ++i) {
    auto node = std::make_shared<eng::NrbfObject>("Node", "Game");
    node->Add("next", eng::NrbfMemberType::Class("Node", "Game"), head ? eng::NrbfValue(head) : eng::NrbfValue());
    head = std::move(node);
  }
  Write(out, "object_graph", "reference-chain", Text(eng::NrbfWrite(eng::NrbfValue(head))));

  // A few hundred characters that unpack to 64 MiB, and one that claims 2 GiB.
  Write(out, "packed_text", "bomb-64MiB", KelvraSDK::Zipper::ZipString(std::string(64u << 20, 'z')));
  std::vector<std::uint8_t> claim = {0xff, 0xff, 0xff, 0x7f};
  const auto stream = eng::Bzip2Compress(std::vector<std::uint8_t>(1000, 'a'));
  claim.insert(claim.end(), stream.begin(), stream.end());
  Write(out, "packed_text", "claims-2GiB", eng::Base64Encode(claim));
  return 0;
}
