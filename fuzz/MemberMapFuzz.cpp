// libFuzzer entry for the relay's MEMBER_MAP payloads as the relay client reads them: the input is a
// sequence of payloads framed as the relay's stream leg frames packets (two length bytes, low first). Each
// reads into at most as many entries as its count says and its bytes hold, each entry is the member byte
// and the tag that stand there, and a map written back in the same layout reads back to the same list.
#include "fuzz/FramedInput.h"
#include "remotehelp/lib/LittleEndian.h"
#include "jamroom/lib/relay/RelayClient.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

using namespace norvex::veyra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    forEachFramed(data, size, 64,
                  [](int, const uint8_t* p, size_t n)
                  {
                      const auto entries = relay::readMemberMap(p, n);
                      const size_t fitting = n == 0 ? 0 : std::min<size_t>(p[0], (n - 1) / 5);
                      if (entries.size() != fitting)
                          __builtin_trap();
                      std::vector<uint8_t> again{static_cast<uint8_t>(entries.size())};
                      for (size_t i = 0; i < entries.size(); ++i)
                      {
                          if (entries[i].first != p[1 + 5 * i] ||
                              entries[i].second != le::get<uint32_t>(p + 2 + 5 * i))
                              __builtin_trap();
                          again.push_back(entries[i].first);
                          le::append<uint32_t>(again, entries[i].second);
                      }
                      if (relay::readMemberMap(again.data(), again.size()) != entries)
                          __builtin_trap();
                  });
    return 0;
}
