# cmake -DINPUT=<class_manifest.tsv> -DOUTPUT=<table.cpp> -P GenerateClassManifest.cmake
#
# Turns the class manifest (one class a line: list, position, name, identifier
# in registry text form) into the C++ table compiled into the module. Checks
# the file on the way: the lists come in the order command, algorithm,
# operation, component; positions count from 1 without gaps; names and
# identifiers are unique.

if(NOT INPUT OR NOT OUTPUT)
  message(FATAL_ERROR "GenerateClassManifest: INPUT and OUTPUT are required")
endif()

file(STRINGS "${INPUT}" lines ENCODING UTF-8)

set(list_order command algorithm operation component)
set(current_list "")
set(current_index -1)
set(expected_position 1)
set(seen_names "")
set(seen_ids "")
set(line_number 0)
foreach(list_name IN LISTS list_order)
  set(rows_${list_name} "")
  set(count_${list_name} 0)
endforeach()

string(REPEAT "[0-9a-fA-F]" 4 hex4)
string(REPEAT "${hex4}" 2 hex8)
set(guid_pattern "^{${hex8}-${hex4}-${hex4}-${hex4}-${hex8}${hex4}}$")

# "0x" followed by `length` characters of `text` from `offset`.
function(hex_field text offset length out)
  string(SUBSTRING "${text}" ${offset} ${length} piece)
  string(TOLOWER "${piece}" piece)
  set(${out} "0x${piece}" PARENT_SCOPE)
endfunction()

foreach(line IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  if(NOT line MATCHES "^([a-z]+)\t([0-9]+)\t([A-Za-z_][A-Za-z0-9_]*)\t([^\t]+)$")
    message(FATAL_ERROR "${INPUT}:${line_number}: expected list, position, name and identifier separated by tabs")
  endif()
  set(list_name "${CMAKE_MATCH_1}")
  set(position "${CMAKE_MATCH_2}")
  set(name "${CMAKE_MATCH_3}")
  set(id "${CMAKE_MATCH_4}")

  list(FIND list_order "${list_name}" list_index)
  if(list_index LESS 0)
    message(FATAL_ERROR "${INPUT}:${line_number}: unknown list '${list_name}'")
  endif()
  if(NOT list_name STREQUAL current_list)
    if(list_index LESS_EQUAL current_index)
      message(FATAL_ERROR "${INPUT}:${line_number}: list '${list_name}' out of order or split")
    endif()
    set(current_list "${list_name}")
    set(current_index ${list_index})
    set(expected_position 1)
  endif()
  if(NOT position EQUAL expected_position)
    message(FATAL_ERROR "${INPUT}:${line_number}: position ${position}, expected ${expected_position}")
  endif()
  math(EXPR expected_position "${expected_position} + 1")

  if(NOT id MATCHES "${guid_pattern}")
    message(FATAL_ERROR "${INPUT}:${line_number}: '${id}' is not an identifier in registry text form")
  endif()
  string(TOLOWER "${id}" id_lower)
  list(FIND seen_names "${name}" name_seen)
  list(FIND seen_ids "${id_lower}" id_seen)
  if(name_seen GREATER_EQUAL 0)
    message(FATAL_ERROR "${INPUT}:${line_number}: class '${name}' listed twice")
  endif()
  if(id_seen GREATER_EQUAL 0)
    message(FATAL_ERROR "${INPUT}:${line_number}: identifier ${id} used twice")
  endif()
  list(APPEND seen_names "${name}")
  list(APPEND seen_ids "${id_lower}")

  hex_field("${id}" 1 8 d1)
  hex_field("${id}" 10 4 d2)
  hex_field("${id}" 15 4 d3)
  set(bytes "")
  foreach(offset 20 22 25 27 29 31 33 35)
    hex_field("${id}" ${offset} 2 b)
    list(APPEND bytes "${b}")
  endforeach()
  list(JOIN bytes ", " bytes)
  string(APPEND rows_${list_name}
    "    {ClassList::${list_name}, ${position}, \"${name}\", \"${id_lower}\", {${d1}, ${d2}, ${d3}, {${bytes}}}},\n")
  math(EXPR count_${list_name} "${count_${list_name}} + 1")
endforeach()

foreach(list_name IN LISTS list_order)
  if(count_${list_name} EQUAL 0)
    message(FATAL_ERROR "${INPUT}: list '${list_name}' is empty")
  endif()
endforeach()
if(NOT count_component EQUAL 1)
  message(FATAL_ERROR "${INPUT}: exactly one component line expected")
endif()

set(content "// Generated from src/module/class_manifest.tsv by cmake/GenerateClassManifest.cmake.
// Do not edit: change the manifest instead.

#include \"module/class_manifest.h\"

namespace {

constexpr ManifestEntry kCommands[] = {
${rows_command}};

constexpr ManifestEntry kAlgorithms[] = {
${rows_algorithm}};

constexpr ManifestEntry kOperations[] = {
${rows_operation}};

constexpr ManifestEntry kComponent[] = {
${rows_component}};

}  // namespace

std::span<const ManifestEntry> classManifest(ClassList list) {
    switch (list) {
        case ClassList::command: return kCommands;
        case ClassList::algorithm: return kAlgorithms;
        case ClassList::operation: return kOperations;
        case ClassList::component: return kComponent;
    }
    return {};
}
")

file(WRITE "${OUTPUT}" "${content}")
