# The developer overlay draws with Dear ImGui from Debian (libimgui-dev: the core
# and its SDL2 platform backend in one static library). It is built in by
# default; -DTESSEL_DEBUG_OVERLAY=OFF builds it out: the sources under imgui/
# (and their tests) are left out, and installing the overlay does nothing.
option(TESSEL_DEBUG_OVERLAY "Build the developer overlay (Dear ImGui)" ON)
if(TESSEL_DEBUG_OVERLAY)
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
else()
  list(FILTER TESSEL_SOURCES EXCLUDE REGEX "/src/debug_overlay/imgui/")
endif()

function(tessel_link_debug_overlay target)
  if(TESSEL_DEBUG_OVERLAY)
    target_link_libraries(${target} PUBLIC PkgConfig::IMGUI)
    target_compile_definitions(${target} PUBLIC TESSEL_DEBUG_OVERLAY=1)
  else()
    target_compile_definitions(${target} PUBLIC TESSEL_DEBUG_OVERLAY=0)
  endif()
endfunction()
