/*
 * Proves one level by playing it several times and turning each unwanted outcome into a fault.
 * ReplaySolution comes first, and its result decides what follows: a level that could not be
 * played gets no further runs, and the drawn replay is compared only with a winning one. Each
 * check adds to the same LevelProof, both to its readable line and to its faults, so the order of
 * the calls is the order of the report. A level passes when no check has left a fault.
 */
#include "tools/level_checker/level_proof.h"

#include <array>
#include <filesystem>

namespace level_checker {

namespace {

struct Spot {
  int x;
  int y;
};

// Where a stray tap lands, on the 540 x 960 frame the solutions are made at: the middle and the
// middles of the four quarters, clear of the top bar's buttons.
constexpr std::array<Spot, 5> kTapSpots{
    {{270, 480}, {135, 300}, {405, 300}, {135, 660}, {405, 660}}};

bool Won(const game::SessionResult& result) {
  return result.result == game::LevelResult::Win;
}

// The report of a run: what a replay must repeat, to the bit, whether or not its frames were
// drawn.
bool SameReport(const game::SessionResult& a, const game::SessionResult& b) {
  // The times and ink are compared exactly, without a tolerance; the error text is not compared.
  return a.result == b.result && a.stars == b.stars && a.ink == b.ink && a.strokes == b.strokes &&
         a.frames == b.frames && a.levelTime == b.levelTime;
}

std::string ReportOf(const game::SessionResult& r) {
  return std::string(game::ResultName(r.result)) + ", " + std::to_string(r.stars) + " stars, ink " +
         std::to_string(r.ink) + ", " + std::to_string(r.strokes) + " strokes, " +
         std::to_string(r.frames) + " frames, level time " + std::to_string(r.levelTime);
}

// Puts the reason in the line and in the faults. The line is extended first because the move then
// empties `why`.
void Fail(LevelProof& proof, std::string why) {
  proof.line += " (" + why + ")";
  proof.faults.push_back(std::move(why));
}

void CheckDrawnReplay(const LevelRunner& runner, LevelId id, const std::string& solution,
                      const game::SessionResult& undrawn, LevelProof& proof) {
  game::SessionResult drawn;
  if (!runner.Play(id, solution, 0, drawn, {.drawEveryFrame = true, .screenshot = ""})) {
    Fail(proof, "with every frame drawn: " + drawn.error);
  } else if (!SameReport(drawn, undrawn)) {
    Fail(proof, "with every frame drawn: " + ReportOf(drawn) + ", without: " + ReportOf(undrawn));
  }
}

void CheckNoInput(const LevelRunner& runner, LevelId id, LevelProof& proof) {
  game::SessionResult idle;
  if (!runner.Play(id, "", kStrayInputFrames, idle)) {
    // Written before Fail, so that the reason in brackets follows the run it belongs to.
    proof.line += "; no input: ";
    Fail(proof, "no input: " + idle.error);
    return;
  }
  proof.line += std::string("; no input: ") + game::ResultName(idle.result) + ", " +
                std::to_string(idle.frames) + " frames";
  if (Won(idle)) Fail(proof, "it wins without a stroke");
}

void CheckTaps(const LevelRunner& runner, LevelId id, LevelProof& proof) {
  // Winning spots are gathered first so that they make one fault together, while a tap that fails
  // to run is a fault of its own.
  std::vector<std::string> winners;
  for (const Spot spot : kTapSpots) {
    const std::string where = std::to_string(spot.x) + "," + std::to_string(spot.y);
    game::SessionResult tapped;
    if (!runner.Play(id, runner.TapTrack(spot.x, spot.y), kStrayInputFrames, tapped)) {
      Fail(proof, "a tap at " + where + ": " + tapped.error);
    } else if (Won(tapped)) {
      winners.push_back(where);
    }
  }
  proof.line += "; " + std::to_string(kTapSpots.size()) + " single taps: ";
  if (winners.empty()) {
    proof.line += "none wins";
    return;
  }
  std::string list;
  // Two winners give "270,480, 135,300", and the fault reads "single taps at 270,480, 135,300
  // win".
  for (const std::string& where : winners) list += (list.empty() ? "" : ", ") + where;
  const std::string why =
      winners.size() == 1 ? "a single tap at " + list + " wins" : "single taps at " + list + " win";
  // Fail is not used here: the reason is itself the outcome of the taps in the line, and Fail
  // would append it again in brackets.
  proof.line += why;
  proof.faults.push_back(why);
}

}  // namespace

LevelProof ReplaySolution(const LevelRunner& runner, const engine::Resources& resources,
                          LevelId id) {
  LevelProof proof;
  const std::filesystem::path solution = SolutionOf(resources, id);
  // This return and the next leave `played` false, which also keeps the level out of the cross
  // check.
  if (!std::filesystem::exists(solution)) {
    proof.line = "no recorded solution";
    proof.faults.push_back("no recorded solution (" + solution.string() + ")");
    return proof;
  }
  game::SessionResult& result = proof.solution;
  if (!runner.Play(id, solution.string(), 0, result)) {
    proof.line = result.error;
    proof.faults.push_back(result.error);
    return proof;
  }
  proof.played = true;
  proof.solutionWins = Won(result);
  proof.line = std::string(game::ResultName(result.result)) + ", " + std::to_string(result.stars) +
               " stars, " + std::to_string(result.frames) + " frames";
  if (!proof.solutionWins) Fail(proof, "the recorded solution does not win");
  // Set here because this replay can stand alone; ProveLevel works it out again once its own
  // checks have added their faults.
  proof.passed = proof.faults.empty();
  return proof;
}

LevelProof ProveLevel(const LevelRunner& runner, const engine::Resources& resources, LevelId id,
                      const ProofOptions& options) {
  LevelProof proof = ReplaySolution(runner, resources, id);
  if (!proof.played) return proof;
  if (proof.solutionWins && options.compareDrawn) {
    CheckDrawnReplay(runner, id, SolutionOf(resources, id).string(), proof.solution, proof);
  }
  CheckNoInput(runner, id, proof);
  if (options.taps) CheckTaps(runner, id, proof);
  proof.passed = proof.faults.empty();
  return proof;
}

}  // namespace level_checker
