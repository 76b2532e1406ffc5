cmake_minimum_required(VERSION 3.22)
# Reads the demo deployment with one change and runs the build's checks on it.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DFIND=regex -DREPLACE=text -P check_deployment.cmake
include(${SOURCE_DIR}/cmake/Deployment.cmake)
file(READ ${SOURCE_DIR}/deploy/demo.deployment content)
if(DEFINED FIND)
  string(REGEX REPLACE "${FIND}" "${REPLACE}" content "${content}")
endif()
set(file ${WORK_DIR}/deployment-${CASE}.deployment)
file(WRITE ${file} "${content}")
zv_read_deployment(${file})
message(STATUS "deployment accepted")
