# Replays one headless journey from empty storage: cmake -DAPP=… -DSCRIPT=… -DSTORAGE=… -DPACKAGE=… -P RunJourney.cmake
file(REMOVE_RECURSE "${STORAGE}")
set(ENV{SDL_AUDIODRIVER} dummy)
set(ENV{TAPDOWN_PACKAGE_DIR} "${PACKAGE}")
execute_process(COMMAND "${APP}" --headless --storage "${STORAGE}" --script "${SCRIPT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "journey ${SCRIPT} ended with ${rc}")
endif()
