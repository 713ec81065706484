# Title sorting, quick search, FindCellText and the find dialog.
if(TARGET grid)
  add_executable(test_grid_sortsearch
    ${CMAKE_CURRENT_LIST_DIR}/SortSearchTestMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TitleSortingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QuickSearchTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FindCellTextTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FindDialogTest.cpp
  )
  target_link_libraries(test_grid_sortsearch PRIVATE grid Qt6::Test GTest::gtest)
  gtest_discover_tests(test_grid_sortsearch
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=60000"
    DISCOVERY_TIMEOUT 30)
endif()
