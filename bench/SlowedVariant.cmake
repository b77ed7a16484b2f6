# The command with a 20-step spin per inserted element: its own code several
# times slower, its host calls unchanged. Next to the real plug-in as
# QELPrtTRCrossHighlight_slowed; scripts/bench.sh --slowed measures it throughout.
qel_add_command_variant(slowed "a 20-step spin per inserted element"
  QELPrtTRCrossHighlightCmdHighlighting.cpp
  [[      ++inserted;]]
  [[      ++inserted;
      for (volatile int spin = 0; spin < 20; spin = spin + 1) {
      }]])
