# Writes OUT, a C++ file that holds the demo's scenario (SCENARIO) and script
# (SCRIPT) as character arrays, so that qorsim carries them.
function(embed_text variable path out_var)
  file(READ ${path} hex HEX)
  string(LENGTH "${hex}" length)
  set(body "")
  set(i 0)
  while(i LESS length)
    string(SUBSTRING "${hex}" ${i} 2 byte)
    string(APPEND body "0x${byte},")
    math(EXPR i "${i} + 2")
    math(EXPR column "${i} % 48")
    if(column EQUAL 0)
      string(APPEND body "\n    ")
    endif()
  endwhile()
  set(${out_var} "extern const char ${variable}[] = {\n    ${body}0x00};\n" PARENT_SCOPE)
endfunction()

embed_text(kDemoScenarioText ${SCENARIO} scenario)
embed_text(kDemoScriptText ${SCRIPT} script)
file(WRITE ${OUT}.tmp
  "// Made by demo_embed.cmake from examples/demo; do not edit.\n"
  "#include \"demo_files.h\"\n\nnamespace qorsim {\n\n"
  "extern const char kDemoScenarioName[] = \"demo.scn\";\n"
  "extern const char kDemoScriptName[] = \"demo.qs\";\n\n"
  "${scenario}\n${script}\n}  // namespace qorsim\n")
configure_file(${OUT}.tmp ${OUT} COPYONLY)
file(REMOVE ${OUT}.tmp)
