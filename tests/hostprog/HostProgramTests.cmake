# The host program's tests, for the build of qelhost and of the plug-in set
# before this file is included:
#   qel_hostprog_prefix     the tests' names begin with it, "hostprog." say
#   qel_hostprog_program    the program to run
#   qel_hostprog_folder     the folder of the plug-in, the framework and the fixture plug-ins
#   qel_hostprog_plugin_arguments  given before a run's own arguments unless it names a
#                           plug-in itself: empty to run the plug-in beside the program
# Every run goes through CompareRun.cmake, with the cross-compiling emulator
# (if any) in front of the program, so that the same tests run a Windows build.

set(qel_compare_run ${CMAKE_CURRENT_LIST_DIR}/CompareRun.cmake)
set(qel_hostprog_actual ${CMAKE_CURRENT_BINARY_DIR}/actual)
set(qel_module_suffix ${CMAKE_SHARED_MODULE_SUFFIX})
# For a run whose plug-in crashes: the sanitizers would catch the crash
# themselves, and the operating system is to.
set(qel_sanitizers_leave_crashes "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:detect_leaks=0")

# Run as root, qelhost runs the plug-in as another user, whom the system
# refuses what it allows a process of qelhost's own user: the tests are run
# by the user who configures them.
set(qel_tests_run_as_root OFF)
if(NOT WIN32)
  execute_process(COMMAND id -u OUTPUT_VARIABLE qel_user_id OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(qel_user_id STREQUAL "0")
    set(qel_tests_run_as_root ON)
  endif()
endif()

# qel_expected_stderr(VARIABLE FILE): FILE, a NAME.stderr of this folder, or
# on Windows NAME.windows.stderr where there is one, for a message the
# system words otherwise there, or run as root NAME.root.stderr where there
# is one.
function(qel_expected_stderr variable file)
  string(REGEX REPLACE "\\.stderr$" ".windows.stderr" windows_file ${file})
  string(REGEX REPLACE "\\.stderr$" ".root.stderr" root_file ${file})
  if(WIN32 AND EXISTS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${windows_file})
    set(file ${windows_file})
  elseif(qel_tests_run_as_root AND EXISTS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${root_file})
    set(file ${root_file})
  endif()
  set(${variable} ${file} PARENT_SCOPE)
endfunction()

# qel_hostprog_test(NAME [NO_VERDICT] [STDOUT file] [STDERR file] [EXIT status]
#                   [WORKING_DIRECTORY dir] [CHILD_MARKER text]
#                   [DEFINE NAME=value...] [ARGS argument...])
# Files are relative to this folder; the program runs in the source tree by
# default. Standard error must end with qelhost's verdict for the exit
# status, NO_VERDICT aside (help, the default scenario's text). With
# CHILD_MARKER, no process of qelhost's child may be left after; each DEFINE
# gives an @NAME@ of the expected files its value.
function(qel_hostprog_test name)
  cmake_parse_arguments(PARSE_ARGV 1 run "NO_VERDICT"
                        "STDOUT;STDERR;EXIT;WORKING_DIRECTORY;CHILD_MARKER" "DEFINE;ARGS")
  set(expectations "")
  if(NOT run_NO_VERDICT)
    list(APPEND expectations -DVERDICT=ON)
  endif()
  if(run_CHILD_MARKER)
    list(APPEND expectations -DCHILD_MARKER=${run_CHILD_MARKER})
  endif()
  foreach(definition IN LISTS run_DEFINE)
    list(APPEND expectations -D${definition})
  endforeach()
  foreach(stream STDOUT STDERR)
    if(run_${stream})
      list(APPEND expectations
           -DEXPECTED_${stream}=${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${run_${stream}})
    endif()
  endforeach()
  if(NOT DEFINED run_EXIT)
    set(run_EXIT 0)
  endif()
  if(NOT run_WORKING_DIRECTORY)
    set(run_WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  endif()
  set(arguments ${run_ARGS})
  if(NOT "--plugin" IN_LIST arguments)
    list(PREPEND arguments ${qel_hostprog_plugin_arguments})
  endif()
  add_test(NAME ${qel_hostprog_prefix}${name}
    COMMAND ${CMAKE_COMMAND} ${expectations} -DEXPECTED_EXIT=${run_EXIT}
            -DWORKING_DIRECTORY=${run_WORKING_DIRECTORY}
            -DACTUAL=${qel_hostprog_actual}/${name}
            -DFRAMEWORK=$<TARGET_FILE_NAME:QELHostFramework>
            -DINCOMPLETE=QELIncompletePlugin${qel_module_suffix}
            -DMARKERLESS=QELMarkerlessPlugin${qel_module_suffix}
            -DFOREIGN_MARKER=QELForeignMarkerPlugin${qel_module_suffix}
            -DCRASHING=${qel_hostprog_folder}/QELCrashingPlugin${qel_module_suffix}
            -P ${qel_compare_run}
            -- ${CMAKE_CROSSCOMPILING_EMULATOR} ${qel_hostprog_program} ${arguments})
endfunction()

# Golden transcripts: each scenario next to its expected output, and with
# --trace where a NAME.trace.expected is given.
file(GLOB qel_scenarios CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/scenarios/*.scenario)
file(GLOB qel_traces CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/scenarios/*.trace.expected)
foreach(scenario_file ${qel_scenarios})
  get_filename_component(scenario ${scenario_file} NAME_WE)
  qel_hostprog_test(golden.${scenario}
    STDOUT ../../scenarios/${scenario}.expected ARGS scenarios/${scenario}.scenario)
  if(${PROJECT_SOURCE_DIR}/scenarios/${scenario}.trace.expected IN_LIST qel_traces)
    qel_hostprog_test(golden.${scenario}.trace
      STDOUT ../../scenarios/${scenario}.trace.expected
      ARGS --trace scenarios/${scenario}.scenario)
  endif()
endforeach()
# The built-in default is the file's text, and prints the same.
qel_hostprog_test(golden.builtin-default STDOUT ../../scenarios/default.expected)
qel_hostprog_test(print-default NO_VERDICT STDOUT ../../scenarios/default.scenario
  ARGS --print-default)

# The end of a run reports each way a plug-in can leave the host worse off.
qel_hostprog_test(golden.misbehaving-plugin
  STDOUT misbehaving.expected STDERR misbehaving.stderr EXIT 1
  ARGS --plugin ${qel_hostprog_folder}/QELMisbehavingPlugin${qel_module_suffix} tests/hostprog/misbehaving.scenario)
# What that plug-in keeps is lost for good: a leak checker would rightly report it.
set_tests_properties(${qel_hostprog_prefix}golden.misbehaving-plugin PROPERTIES
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")

# Bad input: one message on standard error, nothing on standard output, exit
# status 2. A message the operating system's loader words differently on
# Windows has its own file there, NAME.windows.stderr.
function(qel_bad_input name)
  qel_expected_stderr(expected bad/${name}.stderr)
  qel_hostprog_test(bad.${name} STDERR ${expected} EXIT 2 ${ARGN})
endfunction()

# A scenario file that is wrong in one way; its message names file, line and column.
foreach(case
    unknown-step unknown-element duplicate-element missing-arrow associates-twice invalid-name
    reserved-name model-after-steps unterminated-quote unknown-escape quote-inside-word
    control-character missing-argument extra-argument create-argument end-without-command
    end-not-live not-a-number unknown-fault fault-twice heal-inactive null-entry-position
    byte-order-mark-inside no-break-space command-number-too-large creation-number-too-large
    backslash-at-line-end columns-in-characters empty no-step)
  qel_bad_input(${case} ARGS tests/hostprog/bad/${case}.scenario)
endforeach()

# The files at the limits: a line a byte too long, a file a line too large.
include(${PROJECT_SOURCE_DIR}/tests/hostprog/LimitScenarios.cmake)
qel_make_limit_scenarios(${CMAKE_CURRENT_BINARY_DIR})
qel_bad_input(line-too-long WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} ARGS long-line.scenario)
qel_bad_input(file-too-large WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} ARGS large-file.scenario)

# Arguments, scenario files that cannot be read, and files that are no plug-in.
qel_bad_input(unknown-option ARGS --frobnicate)
qel_bad_input(plugin-without-path ARGS --plugin)
qel_bad_input(plugin-twice ARGS --plugin a --plugin b)
qel_bad_input(seed-twice ARGS --validate --seed 1 --seed=2)
qel_bad_input(flag-with-value ARGS --trace=yes)
qel_bad_input(steps-out-of-range ARGS --validate --steps 1000000000000)
qel_bad_input(steps-far-out-of-range ARGS --validate --steps=999999999999999999)
qel_bad_input(steps-zero ARGS --validate --steps=0)
qel_bad_input(seed-out-of-range ARGS --validate --seed 18446744073709551616)
qel_bad_input(print-default-with-file ARGS --print-default scenarios/default.scenario)
qel_bad_input(two-scenarios ARGS scenarios/default.scenario scenarios/default.scenario)
qel_bad_input(missing-scenario ARGS tests/hostprog/bad/no-such.scenario)
qel_bad_input(scenario-is-a-folder ARGS tests/hostprog/bad)
qel_bad_input(missing-plugin ARGS --plugin no-such-plugin)
qel_bad_input(plugin-is-a-folder ARGS --plugin tests/hostprog/bad)
qel_bad_input(text-as-plugin ARGS --plugin tests/hostprog/bad/not-a-plugin.txt)
qel_bad_input(framework-as-plugin
  WORKING_DIRECTORY ${qel_hostprog_folder} ARGS --plugin $<TARGET_FILE_NAME:QELHostFramework>)
qel_bad_input(plugin-without-marker
  WORKING_DIRECTORY ${qel_hostprog_folder} ARGS --plugin QELMarkerlessPlugin${qel_module_suffix})
qel_bad_input(plugin-with-foreign-marker
  WORKING_DIRECTORY ${qel_hostprog_folder} ARGS --plugin QELForeignMarkerPlugin${qel_module_suffix})
qel_bad_input(plugin-without-entry
  WORKING_DIRECTORY ${qel_hostprog_folder} ARGS --plugin QELIncompletePlugin${qel_module_suffix})
# The scenario is read before the plug-in is loaded.
qel_bad_input(bad-scenario-and-plugin
  ARGS --plugin no-such-plugin tests/hostprog/bad/unknown-step.scenario)
# Validation checks the plug-in file as a scenario run does.
qel_bad_input(validate-text-as-plugin ARGS --validate --plugin tests/hostprog/bad/not-a-plugin.txt)

# Input that is plain text to accept: a byte-order mark at the start, and
# control bytes and bytes that are not UTF-8, escaped in the transcript.
qel_hostprog_test(byte-order-mark STDOUT byte-order-mark.expected
  ARGS tests/hostprog/byte-order-mark.scenario)
qel_hostprog_test(escaped-transcript STDOUT escaped-transcript.expected
  ARGS tests/hostprog/escaped-transcript.scenario)

# Files and streams that Windows has no counterpart of under these names:
# these rows run on Linux only.
if(NOT WIN32)
  set(qel_fifo ${CMAKE_CURRENT_BINARY_DIR}/no-writer.fifo)
  # A FIFO nobody writes to: opening it would block for good.
  qel_hostprog_test(bad.scenario-is-a-fifo STDERR bad/scenario-is-a-fifo.stderr EXIT 2
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    ARGS no-writer.fifo)
  set_tests_properties(${qel_hostprog_prefix}bad.scenario-is-a-fifo PROPERTIES FIXTURES_REQUIRED qel_fifo)
  add_test(NAME ${qel_hostprog_prefix}make-fifo COMMAND sh -c "rm -f '${qel_fifo}' && mkfifo '${qel_fifo}'")
  set_tests_properties(${qel_hostprog_prefix}make-fifo PROPERTIES FIXTURES_SETUP qel_fifo)
  qel_bad_input(scenario-is-a-device ARGS /dev/zero)
  qel_bad_input(plugin-is-a-device ARGS --plugin /dev/zero)

  # Output that cannot be written fails the run with exit status 4, whether
  # the plug-in runs in a child or not: a full disk, and standard output closed.
  foreach(mode child in-process)
    set(mode_argument "")
    if(mode STREQUAL "in-process")
      set(mode_argument --in-process)
    endif()
    foreach(output full-disk closed-stdout)
      set(redirection "> /dev/full")
      if(output STREQUAL "closed-stdout")
        set(redirection ">&-")
      endif()
      add_test(NAME ${qel_hostprog_prefix}output.${output}.${mode}
        COMMAND ${CMAKE_COMMAND} -DEXPECTED_STDERR=${CMAKE_CURRENT_LIST_DIR}/bad/${output}.stderr
                -DEXPECTED_EXIT=4 -DVERDICT=ON -DWORKING_DIRECTORY=${PROJECT_SOURCE_DIR}
                -DACTUAL=${qel_hostprog_actual}/output.${output}.${mode} -P ${qel_compare_run}
                -- sh -c "exec \"$0\" \"$@\" ${redirection}" ${qel_hostprog_program} ${mode_argument})
    endforeach()
  endforeach()
  # A message that cannot be written: exit status 4, not the 2 of the bad input it reports.
  add_test(NAME ${qel_hostprog_prefix}output.closed-stderr
    COMMAND ${CMAKE_COMMAND} -DEXPECTED_EXIT=4 -DWORKING_DIRECTORY=${PROJECT_SOURCE_DIR}
            -DACTUAL=${qel_hostprog_actual}/output.closed-stderr -P ${qel_compare_run}
            -- sh -c "exec \"$0\" \"$@\" 2>&-" ${qel_hostprog_program} --frobnicate)
endif()

# A long validation shows that it is alive while standard error is a
# terminal: the steps done, of how many, the rate and the seed, and then the
# runs tried while a divergence is shortened; without a terminal, nothing but
# the verdict.
qel_hostprog_test(validation-without-a-terminal STDOUT validated.expected
  ARGS --validate --steps 3000)
# The shortening shows on a fixture of these tests whose command never
# highlights (the looping one, told no place to loop), which diverges at once.
if(NOT WIN32 AND "QELLoopingPlugin" IN_LIST QEL_HOSTILE_FIXTURES)
  foreach(row "progress-on-a-terminal;$<TARGET_FILE:QELPrtTRCrossHighlight>;validating, 3000 of 3000 steps done"
              "progress-while-shortening;${qel_hostprog_folder}/QELLoopingPlugin${qel_module_suffix};shortening the diverging run, [0-9]+ runs? tried")
    list(GET row 0 name)
    list(GET row 1 plugin)
    list(GET row 2 line)
    add_test(NAME ${qel_hostprog_prefix}${name}
      COMMAND script -qefc
              "'${qel_hostprog_program}' --validate --steps 3000 --plugin '${plugin}'"
              /dev/null)
    set_tests_properties(${qel_hostprog_prefix}${name} PROPERTIES
      PASS_REGULAR_EXPRESSION "\rqelhost: ${line}[^\r\n]*, seed 1"
      ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endforeach()
endif()

# Crash isolation: a plug-in that dies while it is loaded, in a creation, in
# a notification or when its command is ended at the end of the run is
# reported with the phase, after the transcript up to there, with exit status
# 3. The Windows loader catches what goes wrong while a DLL is initialized
# and fails the load instead: bad input there, with the loader's words.
foreach(phase load creation notification teardown)
  qel_expected_stderr(expected crash/${phase}.stderr)
  set(expected_exit 3)
  if(WIN32 AND phase STREQUAL "load")
    set(expected_exit 2)
  endif()
  qel_hostprog_test(crash.${phase} STDOUT crash/${phase}.expected STDERR ${expected}
    EXIT ${expected_exit}
    ARGS --plugin ${qel_hostprog_folder}/QELCrashingPlugin${qel_module_suffix}
         tests/hostprog/crashing.scenario)
  set_tests_properties(${qel_hostprog_prefix}crash.${phase} PROPERTIES ENVIRONMENT
    "QEL_CRASH_AT=${phase};${qel_sanitizers_leave_crashes}")
endforeach()

# The real plug-in cut short: what a damaged file does to the system's loader.
set(qel_truncated_plugin
  ${CMAKE_CURRENT_BINARY_DIR}/QELTruncatedPlugin${qel_module_suffix})
add_custom_command(OUTPUT ${qel_truncated_plugin}
  COMMAND sh -c "head -c 8192 \"$0\" > \"$1\"" $<TARGET_FILE:QELPrtTRCrossHighlight>
          ${qel_truncated_plugin}
  DEPENDS QELPrtTRCrossHighlight
  COMMENT "Cutting the plug-in short for the crash-isolation test"
  VERBATIM)
add_custom_target(QELTruncatedPlugin ALL DEPENDS ${qel_truncated_plugin})
qel_expected_stderr(expected crash/truncated-plugin.stderr)
set(expected_exit 3)
if(WIN32)
  # The Windows loader checks the file's sections and refuses it.
  set(expected_exit 2)
endif()
qel_hostprog_test(crash.truncated-plugin STDERR ${expected} EXIT ${expected_exit}
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  ARGS --plugin QELTruncatedPlugin${qel_module_suffix})
set_tests_properties(${qel_hostprog_prefix}crash.truncated-plugin PROPERTIES ENVIRONMENT
  "${qel_sanitizers_leave_crashes}")

# Plug-ins that misbehave otherwise than by a crash where the host can see it,
# each at step 4 of hostile.scenario (the third selection change), while it
# is loaded or when the host ends its command. Each row must give its exit
# status, a message that says what the plug-in did and where, a transcript of
# qelhost's lines alone up to there, and no process of the child left over.
# Each runs its own copy of the scenario, by whose path its child's processes
# are found. A hang is found with a short time limit.
set(qel_hostile_scenario ${CMAKE_CURRENT_LIST_DIR}/hostile.scenario)
# What a run leaves running is looked for by a mark in its command line: a
# folder and step counts of this build's own, so that the same test of
# another build, run beside this one on the machine, is never taken for it.
string(MD5 qel_build_token "${CMAKE_CURRENT_BINARY_DIR}")
string(SUBSTRING "${qel_build_token}" 0 4 qel_build_number)
math(EXPR qel_build_number "0x${qel_build_number}")
string(SUBSTRING "${qel_build_token}" 0 8 qel_build_token)
set(qel_hostile_folder hostile-${qel_build_token})
math(EXPR qel_forged_steps "1000000 + ${qel_build_number} * 10 + 1")
math(EXPR qel_stalled_steps "1000000 + ${qel_build_number} * 10 + 2")
# qel_hostile_row(NAME PLUGIN ENVIRONMENT TRANSCRIPT EXIT [ARGUMENT...]): the
# transcript is crash/hostile-TRANSCRIPT.expected, with @HOSTILE@ for the
# plug-in's name, or nothing when "". A row whose plug-in this build has not is left out.
function(qel_hostile_row name plugin environment transcript exit)
  if(NOT "${plugin}" IN_LIST QEL_HOSTILE_FIXTURES)
    return()
  endif()
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/${qel_hostile_folder}/${name}/hostile.scenario)
  configure_file(${qel_hostile_scenario} ${copy} COPYONLY)
  # qel_hostile_words, where set, names the expected files of another row that
  # says the same.
  set(words ${name})
  if(qel_hostile_words)
    set(words ${qel_hostile_words})
  endif()
  qel_expected_stderr(expected crash/${words}.stderr)
  set(stderr_option STDERR ${expected})
  # Where the words hold a count that differs from run to run: a pattern.
  if(EXISTS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/crash/${name}.stderr-regex)
    set(stderr_option DEFINE
        STDERR_REGEX_FILE=${CMAKE_CURRENT_FUNCTION_LIST_DIR}/crash/${name}.stderr-regex)
  endif()
  set(transcript_option "")
  if(transcript)
    set(transcript_option STDOUT crash/hostile-${transcript}.expected)
  endif()
  qel_hostprog_test(crash.${name} ${transcript_option} ${stderr_option} EXIT ${exit}
    CHILD_MARKER ${qel_hostile_folder}/${name}/hostile.scenario DEFINE HOSTILE=${plugin}
    ARGS --plugin ${qel_hostprog_folder}/${plugin}${qel_module_suffix} ${ARGN} ${copy})
  # A report that waits on what the plug-in left running is a hang too.
  set_tests_properties(${qel_hostprog_prefix}crash.${name} PROPERTIES
    ENVIRONMENT "${environment};${qel_sanitizers_leave_crashes}" TIMEOUT 120)
endfunction()

qel_hostile_row(loops-at-load QELLoopingPlugin QEL_LOOP_AT=load "" 5 --time-limit 3)
qel_hostile_row(loops-in-a-notification QELLoopingPlugin QEL_LOOP_AT=notification to-step-4 5
  --time-limit 3)
qel_hostile_row(loops-at-teardown QELLoopingPlugin QEL_LOOP_AT=teardown to-end-of-run 5
  --time-limit 3)
qel_hostile_row(writes-to-its-streams QELPrintingPlugin "" whole 1)
qel_hostile_row(forges-finished QELForgingPlugin QEL_FORGE=finished to-step-4 3)
qel_hostile_row(forges-a-phase QELForgingPlugin QEL_FORGE=phase to-step-4 3)
qel_hostile_row(writes-on-the-channel QELForgingPlugin QEL_FORGE=garbage whole 1)
qel_hostile_row(overflows-its-stack QELOverflowingPlugin "" to-step-4 3)
qel_hostile_row(over-releases QELOverReleasingPlugin "" over-released 1)
qel_hostile_row(forks-then-crashes QELForkingPlugin "" to-step-4 3)

# Frames qelhost did not send: the plug-in finds the channel among its pipes
# and writes on it as qelhost's child does, without the run's secret
# (ForgingPlugin.cpp). Its bytes are shown apart, as its own writing, and
# never taken as transcript, message, phase, progress or finish; its marks in
# its own streams leave its lines in the phase they were written in.
qel_hostile_row(forges-output QELForgingPlugin QEL_FORGE=output whole 1)
qel_hostile_row(forges-an-error QELForgingPlugin QEL_FORGE=error whole 1)
qel_hostile_row(forges-the-end QELForgingPlugin QEL_FORGE=the-end to-step-4 3)
qel_hostile_row(writes-from-a-thread QELForgingPlugin QEL_FORGE=thread whole 1)
qel_hostile_row(forges-marks QELForgingPlugin QEL_FORGE=marks whole 1)
# Forged phases in order do not stretch a step that hangs.
qel_hostile_row(forges-phases-in-a-hang QELForgingPlugin QEL_FORGE=stretch to-step-4 5
  --time-limit 3)
# The plug-in closes the channel: the child finds it closed at its next
# report, and the transcript ends where the channel did.
qel_hostile_row(closes-the-channel QELForgingPlugin QEL_FORGE=close to-step-4 1)
# Forged progress keeps no validation alive: it stops at the time limit
# after the last real sign of life. The steps asked for mark its processes.
if("QELForgingPlugin" IN_LIST QEL_HOSTILE_FIXTURES)
  qel_hostprog_test(crash.forges-progress STDERR crash/forges-progress.stderr EXIT 5
    CHILD_MARKER ${qel_forged_steps}
    ARGS --plugin ${qel_hostprog_folder}/QELForgingPlugin${qel_module_suffix}
         --validate --steps ${qel_forged_steps} --time-limit 3)
  set_tests_properties(${qel_hostprog_prefix}crash.forges-progress PROPERTIES
    ENVIRONMENT "QEL_FORGE=progress;${qel_sanitizers_leave_crashes}" TIMEOUT 120)
endif()
# A validation that hangs is reported at the step it hangs in, which the
# child tells while it does not move on: a step thousands in, whose number
# the random run draws, so that the words hold a pattern for it.
if(TARGET QELStallingPlugin)
  qel_hostprog_test(crash.validation-hangs
    DEFINE STDERR_REGEX_FILE=${CMAKE_CURRENT_LIST_DIR}/crash/validation-hangs.stderr-regex EXIT 5
    CHILD_MARKER ${qel_stalled_steps}
    ARGS --plugin $<TARGET_FILE:QELStallingPlugin> --validate --steps ${qel_stalled_steps} --time-limit 2)
  set_tests_properties(${qel_hostprog_prefix}crash.validation-hangs PROPERTIES TIMEOUT 120)
endif()

# Plug-ins that would escape qelhost's limits. A flood of output, of any
# stream, ends at the time limit by the clock, with how much came; a line
# without an end is counted in bytes.
foreach(stream standard-output standard-error no-line-ends channel)
  if(WIN32 AND stream STREQUAL "channel")
    continue()
  endif()
  qel_hostile_row(floods-${stream} QELFloodingPlugin QEL_FLOOD=${stream} to-step-4 5
    --time-limit 2)
endforeach()
# The child's process leaving its group, for qelhost's or one a process it
# forked made, still ends at the limit; a process forked into a session or
# a group of its own is ended when the step returns, named with the step,
# or with the child's process when it loops.
qel_hostile_row(joins-qelhost-group QELEscapingPlugin QEL_ESCAPE=joins-qelhost-group to-step-4 5
  --time-limit 3)
qel_hostile_row(joins-a-grandchild-group QELEscapingPlugin QEL_ESCAPE=joins-a-grandchild-group
  to-step-4 5 --time-limit 3)
qel_hostile_row(forks-a-session QELEscapingPlugin QEL_ESCAPE=session whole 1)
qel_hostile_row(forks-a-group QELEscapingPlugin QEL_ESCAPE=group whole 1)
qel_hostile_row(forks-a-session-and-loops QELEscapingPlugin QEL_ESCAPE=session-and-loop to-step-4
  5 --time-limit 3)
# A signal the plug-in sends qelhost is said as the plug-in's, with the
# step, and the run goes on; a plug-in that stops its own process is said to
# have, once the limit is past.
foreach(signal TERM USR1 ALRM QUIT)
  qel_hostile_row(signals-qelhost-SIG${signal} QELSignallingPlugin QEL_SIGNAL=${signal} whole 1)
endforeach()
qel_hostile_row(stops-its-process QELSignallingPlugin QEL_SIGNAL=STOP to-step-4 5 --time-limit 2)
# A flood of signals is said once, with how many more came (run as root,
# the plug-in's process may send none: it says so on standard error).
qel_hostile_row(signals-qelhost-a-flood QELSignallingPlugin QEL_SIGNAL=USR1-FLOOD whole 1)
# Where the system allows it the child is the first process of a PID
# namespace of its own, whose first process stands in for qelhost there;
# without one, qelhost itself takes the signals, adopts what is left and
# sees the stop. The same words either way.
foreach(row
    "signals-qelhost-SIGTERM;QEL_SIGNAL=TERM;whole;1"
    "stops-its-process;QEL_SIGNAL=STOP;to-step-4;5;--time-limit;2"
    "forks-a-session;QEL_ESCAPE=session;whole;1"
    "joins-qelhost-group;QEL_ESCAPE=joins-qelhost-group;to-step-4;5;--time-limit;3")
  list(POP_FRONT row qel_hostile_words setting transcript status)
  string(REGEX MATCH "^QEL_[A-Z]+" variable ${setting})
  set(plugin QELSignallingPlugin)
  if(variable STREQUAL "QEL_ESCAPE")
    set(plugin QELEscapingPlugin)
  endif()
  qel_hostile_row(${qel_hostile_words}-without-namespace ${plugin}
    "${setting};QELHOST_PID_NAMESPACE=no" ${transcript} ${status} ${row})
endforeach()
unset(qel_hostile_words)
# Processes left where a careless clean-up would miss them or take others for
# them: two in a PID namespace of the plug-in's own, whose ids there (1 and
# 2) are those of other processes here; an orphan of a process that cleared
# the mark keeping it below the child; a sibling of the child's (CLONE_PARENT),
# in a namespace said with its step; one forked before the plug-in used up
# every descriptor. Each is found, ended and said, and nothing else is ended.
qel_hostile_row(leaves-a-namespace-of-its-own QELEvadingPlugin QEL_EVADE=own-namespace whole 1)
qel_hostile_row(orphans-past-its-process QELEvadingPlugin QEL_EVADE=clears-subreaper whole 1)
qel_hostile_row(makes-a-sibling QELEvadingPlugin QEL_EVADE=makes-a-sibling whole 1)
qel_hostile_row(uses-up-descriptors-and-forks QELEvadingPlugin QEL_EVADE=uses-up-descriptors whole
  1)
# Nothing of qelhost's within the plug-in's reach: its standard error through
# /proc; nor a core file, whatever limit the plug-in sets, unless asked for.
qel_hostile_row(writes-to-its-hosts-streams QELEvadingPlugin QEL_EVADE=writes-to-its-hosts-streams
  whole 1)
qel_hostile_row(raises-its-core-limit QELEvadingPlugin QEL_EVADE=raises-its-core-limit whole 1)
qel_hostile_row(raises-its-core-limit-when-allowed QELEvadingPlugin
  QEL_EVADE=raises-its-core-limit whole 1 --core-files)
# Without qelhost's namespace, in a namespace of the test's own beside a
# bystander, which must outlive the run.
if("QELEvadingPlugin" IN_LIST QEL_HOSTILE_FIXTURES)
  set(qel_bystander_row spares-a-bystander)
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/${qel_hostile_folder}/${qel_bystander_row}/hostile.scenario)
  configure_file(${qel_hostile_scenario} ${copy} COPYONLY)
  add_test(NAME ${qel_hostprog_prefix}crash.${qel_bystander_row}
    COMMAND ${CMAKE_COMMAND} -DEXPECTED_EXIT=1 -DVERDICT=ON -DWORKING_DIRECTORY=${PROJECT_SOURCE_DIR}
            -DSTDERR_REGEX_FILE=${CMAKE_CURRENT_LIST_DIR}/crash/leaves-a-namespace-of-its-own.stderr-regex
            -DEXPECTED_STDOUT=${CMAKE_CURRENT_BINARY_DIR}/${qel_hostile_folder}/evading-whole.expected
            -DACTUAL=${qel_hostprog_actual}/crash.${qel_bystander_row}
            -DCHILD_MARKER=${qel_hostile_folder}/${qel_bystander_row}/hostile.scenario -P ${qel_compare_run}
            -- sh ${CMAKE_CURRENT_LIST_DIR}/Bystander.sh -- ${qel_hostprog_program}
            --plugin ${qel_hostprog_folder}/QELEvadingPlugin${qel_module_suffix} ${copy})
  set(HOSTILE QELEvadingPlugin)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/crash/hostile-whole.expected
                 ${CMAKE_CURRENT_BINARY_DIR}/${qel_hostile_folder}/evading-whole.expected @ONLY)
  set_tests_properties(${qel_hostprog_prefix}crash.${qel_bystander_row} PROPERTIES
    ENVIRONMENT "QEL_EVADE=own-namespace;QELHOST_PID_NAMESPACE=no;${qel_sanitizers_leave_crashes}"
    SKIP_RETURN_CODE 77 TIMEOUT 120)
  # A descriptor qelhost's caller left open is not the plug-in's: what it
  # writes there fails, and the caller's file stays empty.
  add_test(NAME ${qel_hostprog_prefix}crash.inherits-nothing
    COMMAND ${CMAKE_COMMAND} -DVERDICT=ON -DWORKING_DIRECTORY=${PROJECT_SOURCE_DIR}
            -DEXPECTED_STDOUT=${CMAKE_CURRENT_BINARY_DIR}/${qel_hostile_folder}/evading-whole.expected
            -DACTUAL=${qel_hostprog_actual}/crash.inherits-nothing -P ${qel_compare_run}
            -- sh ${CMAKE_CURRENT_LIST_DIR}/WithDescriptorNine.sh
            ${qel_hostprog_actual}/crash.inherits-nothing.log -- ${qel_hostprog_program}
            --plugin ${qel_hostprog_folder}/QELEvadingPlugin${qel_module_suffix}
            tests/hostprog/hostile.scenario)
  set_tests_properties(${qel_hostprog_prefix}crash.inherits-nothing PROPERTIES
    ENVIRONMENT "QEL_EVADE=writes-to-descriptor-9;${qel_sanitizers_leave_crashes}")
endif()

# On Windows: a process the plug-in starts is ended with its step, or at the
# latest with the run (under Wine the job's count of its processes lags);
# qelhost's own process refuses to be opened to be ended.
qel_hostile_row(spawns-a-process QELSpawningPlugin QEL_SPAWN=process whole 1)
qel_hostile_row(ends-its-host QELSpawningPlugin QEL_SPAWN=ends-its-host whole 1)
# What else the plug-in may open qelhost.exe for, as the tests' Windows, Wine,
# grants it: to suspend it, read it or take its handles, no; to change its
# rights (WRITE_DAC), yes, although its owner's implicit rights are taken away.
qel_hostile_row(opens-its-host QELSpawningPlugin QEL_SPAWN=opens-its-host whole 1)
# An allocation past the memory limit fails, and is said so. AddressSanitizer
# keeps the address space a limit would cut, so its build sets none.
if(NOT "address" IN_LIST QEL_SANITIZERS)
  qel_hostile_row(allocates-past-its-limit QELAllocatingPlugin "" to-step-4 3 --memory-limit 256)
endif()

# qelhost itself stopped while the plug-in loops in step 4: it ends by the
# same signal, after the transcript up to there, and no process of its child
# is left. On Linux, by SIGTERM, SIGINT or SIGHUP it ends its child first and
# says so; by SIGKILL its child gets a SIGKILL of its own. Under Wine SIGINT is
# a Ctrl-C, which it reports the same way, and the other signals end its
# process at once, without a word: the job that holds its child ends with it.
set(HOSTILE QELLoopingPlugin)
set(qel_looping_transcript ${CMAKE_CURRENT_BINARY_DIR}/${qel_hostile_folder}/looping-to-step-4.expected)
configure_file(${CMAKE_CURRENT_LIST_DIR}/crash/hostile-to-step-4.expected
               ${qel_looping_transcript} @ONLY)
set(qel_status_TERM 143)
set(qel_status_INT 130)
set(qel_status_HUP 129)
set(qel_status_KILL 137)
foreach(signal TERM INT HUP KILL)
  set(row stopped-by-SIG${signal})
  set(copy ${CMAKE_CURRENT_BINARY_DIR}/${qel_hostile_folder}/${row}/hostile.scenario)
  configure_file(${qel_hostile_scenario} ${copy} COPYONLY)
  # What qelhost says of the stop, where it says anything.
  set(words ${CMAKE_CURRENT_LIST_DIR}/crash/${row}.stderr)
  if(WIN32)
    set(words ${CMAKE_CURRENT_LIST_DIR}/crash/${row}.windows.stderr)
  endif()
  set(expected_stderr /dev/null)
  if(EXISTS ${words})
    set(expected_stderr ${words})
  endif()
  set(expected ${qel_status_${signal}} ${qel_looping_transcript} ${expected_stderr})
  add_test(NAME ${qel_hostprog_prefix}crash.${row}
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/StopWhileLooping.sh ${signal} ${expected}
            ${qel_hostprog_actual}/crash.${row} ${qel_hostile_folder}/${row}/hostile.scenario
            -- ${CMAKE_CROSSCOMPILING_EMULATOR} ${qel_hostprog_program}
            --plugin ${qel_hostprog_folder}/QELLoopingPlugin${qel_module_suffix} ${copy})
  set_tests_properties(${qel_hostprog_prefix}crash.${row} PROPERTIES
    ENVIRONMENT "QEL_LOOP_AT=notification;${qel_sanitizers_leave_crashes}" TIMEOUT 180)
endforeach()

# qelhost killed outright while a process the plug-in forked into a session
# of its own spins, or while its child loops with its death signal cleared:
# nothing of the run outlives it where the child has a PID namespace of its
# own. Where the system refuses one, or QELHOST_PID_NAMESPACE=no turns it
# off, the rows are skipped; AddressSanitizer's builds make none.
if("QELEscapingPlugin" IN_LIST QEL_HOSTILE_FIXTURES AND NOT "address" IN_LIST QEL_SANITIZERS)
  set(HOSTILE QELEscapingPlugin)
  set(qel_escaping_transcript ${CMAKE_CURRENT_BINARY_DIR}/${qel_hostile_folder}/escaping-to-step-4.expected)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/crash/hostile-to-step-4.expected
                 ${qel_escaping_transcript} @ONLY)
  foreach(escape session-and-loop clears-its-death-signal)
    set(row killed-outright-while-it-${escape})
    set(copy ${CMAKE_CURRENT_BINARY_DIR}/${qel_hostile_folder}/${row}/hostile.scenario)
    configure_file(${qel_hostile_scenario} ${copy} COPYONLY)
    add_test(NAME ${qel_hostprog_prefix}crash.${row}
      COMMAND sh -c "[ \"$QELHOST_PID_NAMESPACE\" != no ] || exit 77; unshare --user --pid --fork true 2>/dev/null || unshare --pid --fork true 2>/dev/null || exit 77; exec sh \"$0\" \"$@\""
              ${CMAKE_CURRENT_LIST_DIR}/StopWhileLooping.sh KILL 137 ${qel_escaping_transcript}
              /dev/null ${qel_hostprog_actual}/crash.${row} ${qel_hostile_folder}/${row}/hostile.scenario
              -- ${qel_hostprog_program}
              --plugin ${qel_hostprog_folder}/QELEscapingPlugin${qel_module_suffix} ${copy})
    set_tests_properties(${qel_hostprog_prefix}crash.${row} PROPERTIES
      ENVIRONMENT "QEL_ESCAPE=${escape};${qel_sanitizers_leave_crashes}" SKIP_RETURN_CODE 77
      TIMEOUT 180)
  endforeach()
endif()

# --junit: a case for loading, each step and the end of the run, the
# failure with qelhost's words in the step they name and the cases past it
# skipped; a validation, a case for its seed. A report left from before goes
# first: this one's stands on it.
foreach(row "behaves;;0;scenarios/default.scenario"
            "hangs-in-step-4;QELLoopingPlugin;5;--time-limit;1;tests/hostprog/hostile.scenario"
            "validates;;0;--validate;--steps;300;--seed;7")
  list(POP_FRONT row name plugin exit)
  set(plugin_arguments "")
  if(plugin)
    if(NOT plugin IN_LIST QEL_HOSTILE_FIXTURES)
      continue()
    endif()
    set(plugin_arguments --plugin ${qel_hostprog_folder}/${plugin}${qel_module_suffix})
  endif()
  set(report ${qel_hostprog_actual}/junit.${name}.xml)
  add_test(NAME ${qel_hostprog_prefix}junit.${name}
    COMMAND ${CMAKE_COMMAND} -DEXPECTED_STDOUT=${CMAKE_CURRENT_LIST_DIR}/junit/${name}.xml
            -DEXPECTED_EXIT=${exit} -DWORKING_DIRECTORY=${PROJECT_SOURCE_DIR}
            -DACTUAL=${qel_hostprog_actual}/junit.${name} -P ${qel_compare_run}
            -- sh -c "echo stale >\"$0\" && exec sh \"$@\"" ${report}
            ${CMAKE_CURRENT_LIST_DIR}/ShowReport.sh ${report} --
            ${CMAKE_CROSSCOMPILING_EMULATOR} ${qel_hostprog_program} ${plugin_arguments}
            --junit ${report} ${row})
  set_tests_properties(${qel_hostprog_prefix}junit.${name} PROPERTIES
    ENVIRONMENT "QEL_LOOP_AT=notification;${qel_sanitizers_leave_crashes}" TIMEOUT 60)
endforeach()

# The page on qelhost in step with its --help: options, steps, faults, exit statuses.
add_test(NAME ${qel_hostprog_prefix}help-in-docs
  COMMAND ${CMAKE_COMMAND} "-DPROGRAM=${CMAKE_CROSSCOMPILING_EMULATOR};${qel_hostprog_program}"
          -DPAGE=${PROJECT_SOURCE_DIR}/docs/host-program.md
          -P ${CMAKE_CURRENT_LIST_DIR}/HelpInDocs.cmake)

# The version, the project's one (VERSION), and the help Windows' way, each
# said by qelhost itself.
file(STRINGS ${PROJECT_SOURCE_DIR}/VERSION qel_declared_version LIMIT_COUNT 1)
string(REPLACE "." "\\." qel_declared_version "${qel_declared_version}")
foreach(row "version|--version|^qelhost ${qel_declared_version}\n$"
            "help-windows-way|/?|^usage: qelhost ")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 argument)
  list(GET row 2 said)
  add_test(NAME ${qel_hostprog_prefix}${name}
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${qel_hostprog_program} ${argument})
  set_tests_properties(${qel_hostprog_prefix}${name} PROPERTIES PASS_REGULAR_EXPRESSION "${said}")
endforeach()
