#pragma once
// Builds an engine with every subsystem the game uses, from the command line.
#include <memory>
#include <string>

#include "app/command_line.h"
#include "platform/core/engine.h"

namespace vt::app {

enum class RunMode { Headless, Windowed };

// The engine, its subsystems (preference store on the data folder, input,
// interface, audio, tweens, network, Java bridge and the stand-ins behind it,
// game services) and the build list. The first scene is not loaded yet. A
// stand-ins settings file that cannot be used is logged, and said in `error`;
// the stand-ins then keep their defaults.
std::unique_ptr<Engine> CreateEngine(const Options& options, RunMode mode, std::string* error = nullptr);

}  // namespace vt::app
