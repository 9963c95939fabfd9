#pragma once

#include <cstdint>

namespace fizz {

// The PC's answers to the start-up probes: BIOS video mode and adapter,
// DESQview, DOS version and file sharing.
class PcHardware {
 public:
  virtual ~PcHardware() = default;
  virtual std::uint8_t BiosVideoMode() = 0;
  // Probe 1..3 of the EGA-or-better test, in the order they are tried.
  virtual bool EgaProbeAnswers(int probe) = 0;
  virtual bool DesqviewPresent() = 0;
  // DESQview's video buffer for the window, given the one the kit found.
  virtual void DesqviewVideoBuffer(std::uint16_t& segment, std::uint16_t& offset) = 0;
  virtual int DosMajorVersion() = 0;
  virtual bool SharingLoaded() = 0;
};

// A modern machine: a colour adapter, no snow, no DESQview, sharing not loaded.
class ModernPc final : public PcHardware {
 public:
  std::uint8_t BiosVideoMode() override { return 3; }
  bool EgaProbeAnswers(int probe) override { return probe == 1; }
  bool DesqviewPresent() override { return false; }
  void DesqviewVideoBuffer(std::uint16_t&, std::uint16_t&) override {}
  int DosMajorVersion() override { return 5; }
  bool SharingLoaded() override { return false; }
};

}  // namespace fizz
