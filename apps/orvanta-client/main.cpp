// orvanta-client: the casino client. Options:
//   --data DIR       where the player's state, credentials and logs are kept
//   --headless       no window and no SDL rendering (the recorder), time on the frame count
//   --frames N       stop after N frames
//   --shots DIR      screenshots at the named moments of the scripted run
//   --tour           scripted run: sign in, lobby (the daily bonus when due), a slot when the
//                    build has one, spin, back
//   --slot ID        the scripted run enters this slot; --spins N spins there (default 20 with
//                    --slot, else 1), one line per spin with the bet, the win and the balance
//   --buy-free-spins the first of those spins buys a free-spin series
//   --bet-steps N    raise the bet N steps with its plus button before the first spin
//   --finish-series  after the spins, play on while a free-spin series runs
//   --stay-in-slot   end the scripted run in the slot screen (as if the app were closed there)
//   --report-frames N  a transcript line "frame <count>" every N frames, the clock a test that
//                    drives the window waits on (the transcript always names each scene loaded)
//   --catch-buff     after the spins, spin on at a bet of 100 until a level buff is caught
//   --rewards        before the slot, an inbox gift and a shop video; in the slot, the ticket's spin
//   --roulette       back in the lobby, the scripted run plays a round at the roulette table
//   --report         "report: ..." lines of what the screen shows, written as it changes (scene,
//                    dialogs, spin control, balance, spins, control positions), for scripts
// The server's address comes from the build settings, or ORVANTA_SERVER_HOST/_PORT.
#include <CLI/CLI.hpp>

#include "ClientApp.hpp"

int main(int argc, char** argv) {
  ClientOptions options;
  CLI::App app{"Orvanta Casino Slots client"};
  app.add_option("--data", options.dataFolder, "folder of the player's state, credentials and logs");
  app.add_flag("--headless", options.headless, "run without a window and without SDL rendering");
  app.add_option("--frames", options.frames, "stop after this many frames")->check(CLI::Range(1LL, 100000000LL));
  app.add_option("--shots", options.shotsFolder, "write screenshots of the scripted run to this folder");
  app.add_flag("--tour", options.tour, "scripted run: sign in, lobby, slot, spin, back");
  app.add_option("--slot", options.slotId, "slot id the scripted run enters")->check(CLI::Range(1, 1000000));
  app.add_option("--spins", options.spins, "spins in that slot (default 20 with --slot, else 1)")
      ->check(CLI::Range(0, 10000));
  app.add_flag("--buy-free-spins", options.buyFreeSpins, "the first spin buys a free-spin series");
  app.add_option("--bet-steps", options.betSteps, "raise the bet this many steps before the first spin")
      ->check(CLI::Range(0, 100));
  app.add_flag("--finish-series", options.finishSeries, "after the spins, play on while a free-spin series runs");
  app.add_flag("--stay-in-slot", options.stayInSlot, "end the scripted run in the slot screen");
  app.add_option("--report-frames", options.reportFrames, "write \"frame <count>\" to the transcript every N frames")
      ->check(CLI::Range(1LL, 1000000LL));
  app.add_flag("--catch-buff", options.catchBuff,
               "after the spins, spin on at a bet of 100 until a level buff is caught (at most 20 spins)");
  app.add_flag("--rewards", options.rewards,
               "before the slot, collect an inbox gift and watch a shop video; in the slot, play the ticket");
  app.add_flag("--roulette", options.roulette, "after the slot, play a round at the roulette table");
  app.add_flag("--report", options.report, "write what the screen shows to the transcript (report: lines)");
  CLI11_PARSE(app, argc, argv);
  return runClient(options);
}
