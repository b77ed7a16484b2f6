// How a command shares the editor with other commands.
#pragma once

enum QELCommandMode {
  QELCommandModeExclusive = 1,
  QELCommandModeShared = 2,
  // Runs beside whatever command is active, without taking its place.
  QELCommandModeBackground = 3,
};
