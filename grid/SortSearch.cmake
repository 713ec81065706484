# Title sorting, quick search, FindCellText and the find dialog, on top of the grid library.
if(TARGET grid)
  add_library(grid_sortsearch STATIC
    ${CMAKE_CURRENT_LIST_DIR}/TDatasetFeaturesEh.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TCDSDatasetFeaturesEh.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TDBGridEhSorting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TEscapeWatchEh.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FindCellText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TDBGridEhSortSearch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TDBGridEhFindDlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SortingAndSearch.cpp
  )
  target_include_directories(grid_sortsearch PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(grid_sortsearch PUBLIC grid data Qt6::Gui Qt6::Widgets)
endif()
