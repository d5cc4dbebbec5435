// What the main window keeps for the whole program that the runs and the terminal read.
#pragma once

namespace quenlo::measure {

struct ProgramState {
    // False while a spreadsheet-instructed run executes: the terminal's End button then
    // refuses. True from the start-up on.
    bool TermEndOK = true;
};

ProgramState &ProgState();

} // namespace quenlo::measure
