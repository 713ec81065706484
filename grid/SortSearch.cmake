# Title sorting, quick search, FindCellText and the find dialog: part of the grid library, so
# that the grid factory can install them on the grids it builds.
if(TARGET grid)
  target_sources(grid PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TDatasetFeaturesEh.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TCDSDatasetFeaturesEh.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TDBGridEhSorting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TEscapeWatchEh.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FindCellText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TDBGridEhSortSearch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TDBGridEhFindDlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SortingAndSearch.cpp
  )
endif()
