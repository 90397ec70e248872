# SQLite3 Multiple Ciphers, compiled from the amalgamation that scripts/bootstrap fetched.
# A static library only: its sqlite3_* symbols must stay inside our executables.
set(SQLITE3MC_DIR ${PROJECT_SOURCE_DIR}/third_party/sqlite3mc)
if(NOT EXISTS ${SQLITE3MC_DIR}/sqlite3.c)
  message(FATAL_ERROR "SQLite3 Multiple Ciphers amalgamation missing: run scripts/bootstrap first")
endif()

add_library(sqlite3mc STATIC ${SQLITE3MC_DIR}/sqlite3.c)
set_target_properties(sqlite3mc PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF C_STANDARD 11
                                           POSITION_INDEPENDENT_CODE ON)
target_include_directories(sqlite3mc SYSTEM PUBLIC ${SQLITE3MC_DIR})
# Always optimised: -O3 costs much more build time for nothing, -O0 makes tests crawl.
target_compile_options(sqlite3mc PRIVATE -O2 -w)
target_compile_definitions(sqlite3mc
  PRIVATE
    HAVE_INT16_T=1 HAVE_INT32_T=1 HAVE_INT8_T=1 HAVE_STDINT_H=1
    HAVE_UINT16_T=1 HAVE_UINT32_T=1 HAVE_UINT8_T=1 HAVE_USLEEP=1
    SQLITE_DEFAULT_CACHE_SIZE=-16000
    SQLITE_DEFAULT_MEMSTATUS=0
    SQLITE_DEFAULT_SYNCHRONOUS=2
    SQLITE_DQS=0
    SQLITE_ENABLE_MATH_FUNCTIONS
    SQLITE_LIKE_DOESNT_MATCH_BLOBS
    SQLITE_OMIT_DEPRECATED
    SQLITE_OMIT_SHARED_CACHE
    SQLITE_OMIT_TCL_VARIABLE
    SQLITE_THREADSAFE=2
    SQLITE_USE_URI=0)
find_package(Threads REQUIRED)
target_link_libraries(sqlite3mc PUBLIC Threads::Threads ${CMAKE_DL_LIBS} m)
