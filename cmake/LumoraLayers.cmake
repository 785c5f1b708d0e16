# The code is built in layers: support → numeric → optimization → problem → study →
# presentation, then the two front ends, cli and ui. Each layer is a library of its own that
# links only the layer below. support holds what is generic (the checked conversions, the
# splitting of work over threads, fresh buffers) and knows nothing of the layers above.
#
# Sources include headers as "<layer>/<file>.h". A target does not see src/ as a whole: each
# layer has an include root of its own in the build tree that holds only that layer's folder,
# and a target gets the roots of the libraries it links. An include that runs up the layers
# therefore fails to compile, and tests/layering checks that it does.

# lumora_layer_include_root(<target> <layer>): gives <target> and everything that links it the
# headers of src/<layer>, and no others.
function(lumora_layer_include_root target layer)
    set(root ${PROJECT_BINARY_DIR}/layer_include/${layer})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
endfunction()

# lumora_add_layer(<layer> [BELOW <library>] SOURCES <source>...): the static library
# lumora_<layer> of the platform-free core.
function(lumora_add_layer layer)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "BELOW" "SOURCES")
    add_library(lumora_${layer} STATIC ${arg_SOURCES})
    lumora_layer_include_root(lumora_${layer} ${layer})
    target_link_libraries(lumora_${layer} PUBLIC ${arg_BELOW} PRIVATE lumora_warnings)
endfunction()
