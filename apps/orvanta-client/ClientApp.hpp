// The client process: platform services under a data folder, the runtime engine with its
// renderer (an SDL window when a display is there, else an offscreen surface; the headless
// recorder with --headless), every client module's scenes, and the frame loop that pumps the
// HTTP client and the local providers once per frame before the engine steps.
#pragma once

#include <cstdint>
#include <string>

struct ClientOptions {
  std::string dataFolder = "orvanta-data";
  bool headless = false;
  std::int64_t frames = 0;  // 0: no limit (headless without a tour: 600)
  std::string shotsFolder;  // empty: no screenshots
  bool tour = false;
  std::int32_t slotId = 0;  // a slot to enter (implies the scripted run)
  int spins = -1;           // spins there; unset: 20 with a slot asked for, else 1
  bool buyFreeSpins = false;
  int betSteps = 0;
  bool finishSeries = false;
  bool stayInSlot = false;
  std::int64_t reportFrames = 0;  // > 0: a transcript line "frame N" every this many frames
  bool catchBuff = false;
  bool rewards = false;  // the scripted run collects an inbox gift, watches a shop video, plays its ticket
  bool roulette = false;  // the scripted run ends with a round at the roulette table
  bool report = false;  // "report: ..." lines of what the screen shows (WindowReport)
};

// Runs the client; the process's exit code (0 when the run, or the tour, succeeded).
int runClient(const ClientOptions& options);
