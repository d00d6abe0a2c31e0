# Runs one fuzzer for a fixed number of inputs from a fixed seed, as a test:
#   cmake -DFUZZER=<program> -DCORPUS=<seed folder> -DWORK=<scratch folder> -DRUNS=<n> -P run_fuzzer.cmake
# The scratch folder is emptied first so that every run starts from the seeds alone.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts)
execute_process(COMMAND ${FUZZER} -runs=${RUNS} -seed=1 -max_len=4096 -timeout=30 -print_final_stats=1
                        -artifact_prefix=${WORK}/artifacts/ ${WORK}/corpus ${CORPUS}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed (${result}); the input that failed is in ${WORK}/artifacts")
endif()
