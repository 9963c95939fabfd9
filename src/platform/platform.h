#pragma once

namespace fizz {

class Clock;
class Random;
class Environment;
class FossilDriver;
class LocalConsole;
class InputWaiter;
class SignalWatch;
class PcHardware;

// The services the door kit runs on; real ones in the program, fakes in tests.
struct Platform {
  Clock& clock;
  Random& random;
  Environment& environment;
  FossilDriver& fossil;
  LocalConsole& console;
  InputWaiter& waiter;
  SignalWatch& signals;
  PcHardware& hardware;
};

}  // namespace fizz
