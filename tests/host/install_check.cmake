# Installs the build into a scratch prefix and checks the layout: the host beside the module, the
# command link, the desktop entry and the MIME type; the installed host finds the installed module.
# Arguments: BUILD_DIR, SCRATCH, BINDIR, LIBDIR, DATADIR (the install directories, relative).
set(prefix ${SCRATCH}/prefix)
file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "install failed: ${status}")
endif()

set(module_dir ${prefix}/${LIBDIR}/zelto)
foreach(file ${module_dir}/zelto-host ${module_dir}/npzelto.so
             ${prefix}/${DATADIR}/applications/zelto-host.desktop
             ${prefix}/${DATADIR}/mime/packages/zelto-chat.xml)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
if(NOT IS_SYMLINK ${prefix}/${BINDIR}/zelto-host)
  message(FATAL_ERROR "${prefix}/${BINDIR}/zelto-host is not a link")
endif()
file(READ ${prefix}/${DATADIR}/applications/zelto-host.desktop desktop)
if(NOT desktop MATCHES "MimeType=application/x-chat;" OR NOT desktop MATCHES "Exec=zelto-host %f")
  message(FATAL_ERROR "the desktop entry does not open chat documents")
endif()
file(READ ${prefix}/${DATADIR}/mime/packages/zelto-chat.xml mime)
if(NOT mime MATCHES "type=\"application/x-chat\"" OR NOT mime MATCHES "pattern=\"\\*\\.chat\"")
  message(FATAL_ERROR "the MIME type file does not name *.chat")
endif()

# Through the link, the host loads the module beside its real file: it runs the script, or its
# message names that module.
file(WRITE ${SCRATCH}/quit.script "quit\n")
# (settings and data go to the scratch directory, not the user's home)
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen --unset=ZELTO_MODULE
                        XDG_CONFIG_HOME=${SCRATCH}/config XDG_DATA_HOME=${SCRATCH}/data
                        ${prefix}/${BINDIR}/zelto-host --script ${SCRATCH}/quit.script
                RESULT_VARIABLE status ERROR_VARIABLE errors TIMEOUT 60)
if(NOT status EQUAL 0 AND NOT errors MATCHES "${module_dir}/npzelto.so")
  message(FATAL_ERROR "the installed host did not use the installed module (${status}): ${errors}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
