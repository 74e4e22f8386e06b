# Puts the module's JavaScript into the page's template, in place of the
# line @ORVANE_CHECK_MODULE@, and the version in place of @ORVANE_VERSION@.
#   cmake -DTEMPLATE=<orvane-check.html.in> -DMODULE=<module .js> -DVERSION=<version> -DOUTPUT=<page>
#         -P make_page.cmake
file(READ ${TEMPLATE} _page)
file(READ ${MODULE} _module)
# Inside a script element the text "</script" would end it.
string(FIND "${_module}" "</script" _closing)
if(NOT _closing EQUAL -1)
  message(FATAL_ERROR "${MODULE} holds </script, which would end the page's script")
endif()
string(FIND "${_page}" "@ORVANE_CHECK_MODULE@" _place)
if(_place EQUAL -1)
  message(FATAL_ERROR "${TEMPLATE} has no @ORVANE_CHECK_MODULE@ line")
endif()
string(REPLACE "@ORVANE_VERSION@" "${VERSION}" _page "${_page}")
string(REPLACE "@ORVANE_CHECK_MODULE@" "${_module}" _page "${_page}")
file(WRITE ${OUTPUT}.part "${_page}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
