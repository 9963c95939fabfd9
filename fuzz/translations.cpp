// The four foreign drop files, each translated into a DOOR.SYS that the
// DOOR.SYS reader then reads, as a visit does: the first byte picks the
// format, the rest is the file.
#include "door/door.h"
#include "dropfile/config.h"
#include "dropfile/get_dorinfo.h"
#include "dropfile/translations.h"
#include "fuzz_support.h"
#include "support/door_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fizz;
  if (size < 1) return 0;
  constexpr DropFileType kFormats[] = {DropFileType::SfDoors, DropFileType::CurrUser, DropFileType::CallInfo,
                                       DropFileType::ChainTxt};
  const DropFileType type = kFormats[data[0] % 4];
  const std::string source(TranslationSourceName(type));
  fuzzing::GameDirectory().Write(source, fuzzing::AsText(data + 1, size - 1));
  testing::DoorFixture f;
  f.door.state.StatusLineOn = true;
  fuzzing::Survive([&] {
    DropFileSetup setup;
    setup.configName = "fizzwell.cfg";
    setup.work = ReadTranslation(type, source, setup.translation);
    ApplyReadingLog(f.door, setup.translation);
    ApplyReadingLog(f.door, WriteDoorSys(setup));
    f.door.state.DoorSysMode = true;
    GetDorinfo(f.door, "1", "", "DOOR.SYS");
  });
  return 0;
}
