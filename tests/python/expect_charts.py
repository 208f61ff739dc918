"""Expected host proxies of the 35 chart types of vornal.zaviz.charts: each
type's binding type and the entry points its proxy binds, in binding order
(the five type and cast services end every one). The project's own record of
what each proxy binds: plain data for the tests, kept apart from bindings/
so that a fault of the generator cannot hide."""

# The module that holds the types (MODULES, where given, names its child
# modules that do).
WHERE = 'vornal.zaviz.charts'

B = ['btp_TypeOf', 'btp_CastTo', 'btp_ReInterpretObj', 'btp_CastAs', 'btp_IsAssignable']

TYPES = 35
ENTRY_POINTS = 957

BINDINGS = {
    'Axis': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_Axis_29221E69',
    'AxisBins': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_AxisBins_3FCBAB6D',
    'Chart': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_Chart_5EC83F3F',
    'ChartArea': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_ChartAre_31529E04',
    'ChartCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_ChartCol_6041D712',
    'ChartDataTable': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_ChartDat_F8F66032',
    'ChartFrame': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_ChartFra_03414B6D',
    'ChartGlobalizationSettings': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_ChartGlo_6E61A016',
    'ChartPoint': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_ChartPoi_AA3005FD',
    'ChartPointCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_ChartPoi_1490A443',
    'ChartTextFrame': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_ChartTex_CEA46C6F',
    'DataLabels': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_DataLabe_8FF2AD88',
    'DisplayUnitLabel': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_DisplayU_28C69575',
    'DropBars': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_DropBars_39AD5C9D',
    'ErrorBar': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_ErrorBar_13F5FC3C',
    'Floor': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_Floor_0225B768',
    'Legend': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_Legend_D34180A2',
    'LegendEntry': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_LegendEn_DFBE1C46',
    'LegendEntryCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_LegendEn_C1836367',
    'Marker': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_Marker_90C8122A',
    'PivotOptions': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_PivotOpt_4EEAE317',
    'PlotArea': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_PlotArea_8AC81229',
    'Series': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_Series_21546C07',
    'SeriesCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_SeriesCo_8F24BC2F',
    'SeriesLayoutProperties': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_SeriesLa_AAF5CC3B',
    'Sparkline': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_Sparklin_EF9FFDEB',
    'SparklineCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_Sparklin_F1405E9E',
    'SparklineGroup': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_Sparklin_C891806D',
    'SparklineGroupCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_Sparklin_363E66A8',
    'TickLabelItem': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_TickLabe_942897B5',
    'TickLabels': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_TickLabe_0A529064',
    'Title': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_Title_7AC57DE1',
    'Trendline': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_Trendlin_EDDE9AFC',
    'TrendlineCollection': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_Trendlin_B313F0D2',
    'Walls': 'WrpNs_Vornal.WrpNs_Zaviz.WrpNs_Charts.WrpCs_Walls_D707E4FF',
}

# The entry points of each type's own members, before the five services.
ORDERS = {
    'Axis': [
        'get_Area', 'get_IsAutomaticMinValue', 'set_IsAutomaticMinValue', 'get_MinValue', 'set_MinValue',
        'get_IsAutomaticMaxValue', 'set_IsAutomaticMaxValue', 'get_MaxValue', 'set_MaxValue',
        'get_IsAutomaticMajorUnit', 'set_IsAutomaticMajorUnit', 'get_MajorUnit', 'set_MajorUnit',
        'get_IsAutomaticMinorUnit', 'set_IsAutomaticMinorUnit', 'get_MinorUnit', 'set_MinorUnit',
        'get_AxisLine', 'get_MajorTickMark', 'set_MajorTickMark', 'get_MinorTickMark', 'set_MinorTickMark',
        'get_TickLabelPosition', 'set_TickLabelPosition', 'get_CrossAt', 'set_CrossAt', 'get_CrossType',
        'set_CrossType', 'get_LogBase', 'set_LogBase', 'get_IsLogarithmic', 'set_IsLogarithmic',
        'get_IsPlotOrderReversed', 'set_IsPlotOrderReversed', 'get_AxisBetweenCategories',
        'set_AxisBetweenCategories', 'get_TickLabels', 'get_TickLabelSpacing', 'set_TickLabelSpacing',
        'get_IsAutoTickLabelSpacing', 'set_IsAutoTickLabelSpacing', 'get_TickMarkSpacing',
        'set_TickMarkSpacing', 'get_DisplayUnit', 'set_DisplayUnit', 'get_CustUnit', 'set_CustUnit',
        'get_CustomUnit', 'set_CustomUnit', 'get_DisplayUnitLabel', 'get_IsDisplayUnitLabelShown',
        'set_IsDisplayUnitLabelShown', 'get_Title', 'get_CategoryType', 'set_CategoryType',
        'get_BaseUnitScale', 'set_BaseUnitScale', 'get_MajorUnitScale', 'set_MajorUnitScale',
        'get_MinorUnitScale', 'set_MinorUnitScale', 'get_IsVisible', 'set_IsVisible', 'get_MajorGridLines',
        'get_MinorGridLines', 'get_HasMultiLevelLabels', 'set_HasMultiLevelLabels', 'get_AxisLabels',
        'get_Bins'],
    'AxisBins': [
        'ctor_000_AxisBins', 'call_000_ResetOverflow', 'call_000_ResetUnderflow', 'get_IsByCategory',
        'set_IsByCategory', 'get_IsAutomatic', 'set_IsAutomatic', 'get_Width', 'set_Width', 'get_Count',
        'set_Count', 'get_Overflow', 'set_Overflow', 'get_Underflow', 'set_Underflow'],
    'Chart': [
        'call_000_ToImage', 'call_001_ToImage', 'call_002_ToImage', 'call_003_ToImage', 'call_004_ToImage',
        'call_005_ToImage', 'call_006_ToImage', 'call_000_ToPdf', 'call_001_ToPdf', 'call_002_ToPdf',
        'call_003_ToPdf', 'call_000_IsReferedByChart', 'call_000_IsCellReferedByChart',
        'call_000_IsChartDataChanged', 'call_000_RefreshPivotData', 'call_000_ChangeTemplate',
        'call_000_Move', 'call_000_Calculate', 'call_000_GetActualSize', 'call_000_HasAxis',
        'call_000_SwitchRowColumn', 'call_000_GetChartDataRange', 'call_000_SetChartDataRange', 'get_Style',
        'set_Style', 'get_ChartObject', 'get_HidePivotFieldButtons', 'set_HidePivotFieldButtons',
        'get_PivotOptions', 'get_PivotSource', 'set_PivotSource', 'get_PlotBy', 'get_PlotEmptyZavizType',
        'set_PlotEmptyZavizType', 'get_PlotVisibleZaviz', 'set_PlotVisibleZaviz',
        'get_PlotVisibleZavizOnly', 'set_PlotVisibleZavizOnly', 'get_DisplayNaAsBlank',
        'set_DisplayNaAsBlank', 'get_Name', 'set_Name', 'get_SizeWithWindow', 'set_SizeWithWindow',
        'get_Worksheet', 'get_Shapes', 'get_PrintSize', 'set_PrintSize', 'get_Type', 'set_Type',
        'get_NSeries', 'get_Title', 'get_SubTitle', 'get_PlotArea', 'get_ChartArea', 'get_CategoryAxis',
        'get_ValueAxis', 'get_SecondValueAxis', 'get_SecondCategoryAxis', 'get_SeriesAxis', 'get_Legend',
        'get_ChartDataTable', 'get_ShowLegend', 'set_ShowLegend', 'get_IsRectangularCornered',
        'set_IsRectangularCornered', 'get_ShowDataTable', 'set_ShowDataTable', 'get_FirstSliceAngle',
        'set_FirstSliceAngle', 'get_GapWidth', 'set_GapWidth', 'get_GapDepth', 'set_GapDepth', 'get_Floor',
        'get_Walls', 'get_BackWall', 'get_SideWall', 'get_WallsAndGridlines2D', 'set_WallsAndGridlines2D',
        'get_RotationAngle', 'set_RotationAngle', 'get_Elevation', 'set_Elevation', 'get_RightAngleAxes',
        'set_RightAngleAxes', 'get_AutoScaling', 'set_AutoScaling', 'get_HeightPercent',
        'set_HeightPercent', 'get_Perspective', 'set_Perspective', 'get_Is3D', 'get_DepthPercent',
        'set_DepthPercent', 'get_ActualChartSize', 'get_Placement', 'set_Placement', 'get_PageSetup',
        'get_Line'],
    'ChartArea': [
        'get_X', 'set_X', 'get_Y', 'set_Y', 'get_Height', 'set_Height', 'get_Width', 'set_Width', 'get_Font'],
    'ChartCollection': [
        'call_000_Add', 'call_001_Add', 'call_002_Add', 'call_003_Add', 'call_000_Get', 'call_001_Get',
        'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf',
        'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf', 'call_000_AddFloatingChart',
        'call_000_BinarySearch', 'get_Capacity', 'set_Capacity'],
    'ChartDataTable': [
        'get_Font', 'get_AutoScaleFont', 'set_AutoScaleFont', 'get_BackgroundMode', 'set_BackgroundMode',
        'get_Background', 'set_Background', 'get_HasBorderHorizontal', 'set_HasBorderHorizontal',
        'get_HasBorderVertical', 'set_HasBorderVertical', 'get_HasBorderOutline', 'set_HasBorderOutline',
        'get_ShowLegendKey', 'set_ShowLegendKey', 'get_Border'],
    'ChartFrame': [
        'call_000_SetPositionAuto', 'get_IsInnerMode', 'set_IsInnerMode', 'get_Border', 'get_Area',
        'get_TextFont', 'get_TextOptions', 'get_Font', 'get_AutoScaleFont', 'set_AutoScaleFont',
        'get_BackgroundMode', 'set_BackgroundMode', 'get_Background', 'set_Background',
        'get_IsAutomaticSize', 'set_IsAutomaticSize', 'get_X', 'set_X', 'get_Y', 'set_Y', 'get_Height',
        'set_Height', 'get_Width', 'set_Width', 'get_Shadow', 'set_Shadow', 'get_ShapeProperties',
        'get_IsDefaultPosBeSet', 'get_DefaultX', 'get_DefaultY', 'get_DefaultWidth', 'get_DefaultHeight'],
    'ChartGlobalizationSettings': [
        'ctor_000_ChartGlobalizationSettings', 'call_000_GetSeriesName', 'call_000_GetChartTitleName',
        'call_000_GetLegendIncreaseName', 'call_000_GetLegendDecreaseName', 'call_000_GetLegendTotalName',
        'call_000_GetAxisTitleName', 'call_000_GetOtherName', 'call_000_GetAxisUnitName'],
    'ChartPoint': [
        'call_000_GetTopPointCount', 'call_000_GetTopPointXPx', 'call_000_GetTopPointYPx',
        'call_000_GetBottomPointCount', 'call_000_GetBottomPointXPx', 'call_000_GetBottomPointYPx',
        'call_000_GetOnCategoryAxisPointCount', 'call_000_GetOnCategoryAxisPointXPx',
        'call_000_GetOnCategoryAxisPointYPx', 'get_Explosion', 'set_Explosion', 'get_Shadow', 'set_Shadow',
        'get_Border', 'get_Area', 'get_Marker', 'get_DataLabels', 'get_YValue', 'set_YValue',
        'get_YValueType', 'get_XValue', 'set_XValue', 'get_XValueType', 'get_ShapeProperties',
        'get_IsInSecondaryPlot', 'set_IsInSecondaryPlot', 'get_ShapeX', 'get_ShapeY', 'get_ShapeWidth',
        'get_ShapeHeight', 'get_ShapeXPx', 'get_ShapeYPx', 'get_ShapeWidthPx', 'get_ShapeHeightPx',
        'get_BorderWidthPx', 'get_RadiusPx', 'get_InnerRadiusPx', 'get_StartAngle', 'get_EndAngle',
        'get_ArcStartPointXPx', 'get_ArcStartPointYPx', 'get_ArcEndPointXPx', 'get_ArcEndPointYPx',
        'get_InnerArcStartPointXPx', 'get_InnerArcStartPointYPx', 'get_InnerArcEndPointXPx',
        'get_InnerArcEndPointYPx'],
    'ChartPointCollection': [
        'call_000_GetEnumerator', 'call_000_Clear', 'call_000_RemoveAt', 'get_Count', 'btp_SqGetItem'],
    'ChartTextFrame': [
        'call_000_Characters', 'get_IsAutoText', 'set_IsAutoText', 'get_IsDeleted', 'set_IsDeleted',
        'get_TextHorizontalAlignment', 'set_TextHorizontalAlignment', 'get_TextVerticalAlignment',
        'set_TextVerticalAlignment', 'get_RotationAngle', 'set_RotationAngle', 'get_IsAutomaticRotation',
        'get_Text', 'set_Text', 'get_LinkedSource', 'set_LinkedSource', 'get_TextDirection',
        'set_TextDirection', 'get_ReadingOrder', 'set_ReadingOrder', 'get_DirectionType',
        'set_DirectionType', 'get_IsTextWrapped', 'set_IsTextWrapped', 'get_IsResizeShapeToFitText',
        'set_IsResizeShapeToFitText'],
    'DataLabels': [
        'get_Border', 'get_Area', 'get_IsAutoText', 'set_IsAutoText', 'get_DirectionType',
        'set_DirectionType', 'get_Text', 'set_Text', 'get_IsTextWrapped', 'set_IsTextWrapped',
        'get_BackgroundMode', 'set_BackgroundMode', 'get_ShowValue', 'set_ShowValue', 'get_ShowCellRange',
        'set_ShowCellRange', 'get_ShowPercentage', 'set_ShowPercentage', 'get_ShowBubbleSize',
        'set_ShowBubbleSize', 'get_ShowCategoryName', 'set_ShowCategoryName', 'get_ShowSeriesName',
        'set_ShowSeriesName', 'get_ShowLegendKey', 'set_ShowLegendKey', 'get_NumberFormat',
        'set_NumberFormat', 'get_Number', 'set_Number', 'get_NumberFormatLinked', 'set_NumberFormatLinked',
        'get_Font', 'get_Separator', 'set_Separator', 'get_SeparatorType', 'set_SeparatorType',
        'get_SeparatorValue', 'set_SeparatorValue', 'get_Position', 'set_Position', 'get_IsNeverOverlap',
        'set_IsNeverOverlap', 'get_ShapeType', 'set_ShapeType'],
    'DisplayUnitLabel': [
        'get_Text', 'set_Text', 'get_Font', 'get_AutoScaleFont', 'set_AutoScaleFont'],
    'DropBars': [
        'get_Border', 'get_Area'],
    'ErrorBar': [
        'get_Type', 'set_Type', 'get_DisplayType', 'set_DisplayType', 'get_Amount', 'set_Amount',
        'get_ShowMarkerTTop', 'set_ShowMarkerTTop', 'get_PlusValue', 'set_PlusValue', 'get_MinusValue',
        'set_MinusValue'],
    'Floor': [
        'get_Border', 'set_Border'],
    'Legend': [
        'get_Position', 'set_Position', 'get_LegendEntries', 'get_LegendEntriesLabels', 'get_IsOverLay',
        'set_IsOverLay'],
    'LegendEntry': [
        'get_IsDeleted', 'set_IsDeleted', 'get_Font', 'get_TextFont', 'get_IsTextNoFill',
        'set_IsTextNoFill', 'get_AutoScaleFont', 'set_AutoScaleFont', 'get_Background', 'set_Background',
        'get_BackgroundMode', 'set_BackgroundMode'],
    'LegendEntryCollection': [
        'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf',
        'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf', 'call_000_BinarySearch',
        'get_Capacity', 'set_Capacity'],
    'Marker': [
        'get_Border', 'get_Area', 'get_MarkerStyle', 'set_MarkerStyle', 'get_MarkerSize', 'set_MarkerSize',
        'get_MarkerSizePx', 'set_MarkerSizePx', 'get_ForegroundColor', 'set_ForegroundColor',
        'get_ForegroundColorSetType', 'set_ForegroundColorSetType', 'get_BackgroundColor',
        'set_BackgroundColor', 'get_BackgroundColorSetType', 'set_BackgroundColorSetType'],
    'PivotOptions': [
        'get_DropZoneFilter', 'set_DropZoneFilter', 'get_DropZoneCategories', 'set_DropZoneCategories',
        'get_DropZoneData', 'set_DropZoneData', 'get_DropZoneSeries', 'set_DropZoneSeries',
        'get_DropZonesVisible', 'set_DropZonesVisible'],
    'PlotArea': [
        'call_000_SetPositionAuto', 'get_X', 'set_X', 'get_Y', 'set_Y', 'get_Height', 'set_Height',
        'get_Width', 'set_Width', 'get_InnerX', 'set_InnerX', 'get_InnerY', 'set_InnerY', 'get_InnerHeight',
        'set_InnerHeight', 'get_InnerWidth', 'set_InnerWidth', 'get_IsAutomaticSize', 'set_IsAutomaticSize'],
    'Series': [
        'call_000_Move', 'get_LayoutProperties', 'get_Points', 'get_Area', 'get_Border', 'get_Name',
        'set_Name', 'get_DisplayName', 'get_CountOfDataValues', 'get_IsVerticalValues', 'get_Values',
        'set_Values', 'get_ValuesFormatCode', 'set_ValuesFormatCode', 'get_XValues', 'set_XValues',
        'get_BubbleSizes', 'set_BubbleSizes', 'get_TrendLines', 'get_Smooth', 'set_Smooth', 'get_Shadow',
        'set_Shadow', 'get_Has3DEffect', 'set_Has3DEffect', 'get_Bar3DShapeType', 'set_Bar3DShapeType',
        'get_BarShape', 'set_BarShape', 'get_DataLabels', 'get_Type', 'set_Type', 'get_Marker',
        'get_PlotOnSecondAxis', 'set_PlotOnSecondAxis', 'get_XErrorBar', 'get_YErrorBar',
        'get_HasHiLoLines', 'set_HasHiLoLines', 'get_HiLoLines', 'get_HasSeriesLines', 'set_HasSeriesLines',
        'get_SeriesLines', 'get_HasDropLines', 'set_HasDropLines', 'get_DropLines', 'get_HasUpDownBars',
        'set_HasUpDownBars', 'get_UpBars', 'get_DownBars', 'get_IsColorVaried', 'set_IsColorVaried',
        'get_GapWidth', 'set_GapWidth', 'get_FirstSliceAngle', 'set_FirstSliceAngle', 'get_Overlap',
        'set_Overlap', 'get_SecondPlotSize', 'set_SecondPlotSize', 'get_SplitType', 'set_SplitType',
        'get_SplitValue', 'set_SplitValue', 'get_IsAutoSplit', 'get_BubbleScale', 'set_BubbleScale',
        'get_SizeRepresents', 'set_SizeRepresents', 'get_ShowNegativeBubbles', 'set_ShowNegativeBubbles',
        'get_DoughnutHoleSize', 'set_DoughnutHoleSize', 'get_Explosion', 'set_Explosion',
        'get_HasRadarAxisLabels', 'set_HasRadarAxisLabels', 'get_HasLeaderLines', 'set_HasLeaderLines',
        'get_LeaderLines', 'get_LegendEntry', 'get_ShapeProperties'],
    'SeriesCollection': [
        'call_000_Add', 'call_001_Add', 'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf',
        'call_001_IndexOf', 'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf',
        'call_000_GetSeriesByOrder', 'call_000_ChangeSeriesOrder', 'call_000_SetSeriesNames',
        'call_000_AddR1C1', 'call_000_BinarySearch', 'get_CategoryData', 'set_CategoryData',
        'get_SecondCategoryData', 'set_SecondCategoryData', 'get_IsColorVaried', 'set_IsColorVaried',
        'get_Capacity', 'set_Capacity'],
    'SeriesLayoutProperties': [
        'ctor_000_SeriesLayoutProperties', 'get_ShowConnectorLines', 'set_ShowConnectorLines',
        'get_ShowMeanLine', 'set_ShowMeanLine', 'get_ShowOutlierPoints', 'set_ShowOutlierPoints',
        'get_ShowMeanMarker', 'set_ShowMeanMarker', 'get_ShowInnerPoints', 'set_ShowInnerPoints',
        'get_Subtotals', 'set_Subtotals', 'get_QuartileCalculation', 'set_QuartileCalculation',
        'get_MapLabelLayout', 'set_MapLabelLayout', 'get_IsIntervalLeftClosed', 'set_IsIntervalLeftClosed',
        'get_MapChartRegionType', 'set_MapChartRegionType', 'get_MapChartProjectionType',
        'set_MapChartProjectionType'],
    'Sparkline': [
        'call_000_ToImage', 'call_001_ToImage', 'get_DataRange', 'set_DataRange', 'get_Row', 'get_Column'],
    'SparklineCollection': [
        'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf',
        'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf', 'call_000_Add',
        'call_000_BinarySearch', 'get_Capacity', 'set_Capacity'],
    'SparklineGroup': [
        'call_000_ResetRanges', 'get_PresetStyle', 'set_PresetStyle', 'get_SparklineCollection',
        'get_Sparklines', 'get_Type', 'set_Type', 'get_PlotEmptyZavizType', 'set_PlotEmptyZavizType',
        'get_DisplayHidden', 'set_DisplayHidden', 'get_ShowHighPoint', 'set_ShowHighPoint',
        'get_HighPointColor', 'set_HighPointColor', 'get_ShowLowPoint', 'set_ShowLowPoint',
        'get_LowPointColor', 'set_LowPointColor', 'get_ShowNegativePoints', 'set_ShowNegativePoints',
        'get_NegativePointsColor', 'set_NegativePointsColor', 'get_ShowFirstPoint', 'set_ShowFirstPoint',
        'get_FirstPointColor', 'set_FirstPointColor', 'get_ShowLastPoint', 'set_ShowLastPoint',
        'get_LastPointColor', 'set_LastPointColor', 'get_ShowMarkers', 'set_ShowMarkers',
        'get_MarkersColor', 'set_MarkersColor', 'get_SeriesColor', 'set_SeriesColor', 'get_PlotRightToLeft',
        'set_PlotRightToLeft', 'get_LineWeight', 'set_LineWeight', 'get_HorizontalAxisColor',
        'set_HorizontalAxisColor', 'get_ShowHorizontalAxis', 'set_ShowHorizontalAxis',
        'get_HorizontalAxisDateRange', 'set_HorizontalAxisDateRange', 'get_VerticalAxisMaxValueType',
        'set_VerticalAxisMaxValueType', 'get_VerticalAxisMaxValue', 'set_VerticalAxisMaxValue',
        'get_VerticalAxisMinValueType', 'set_VerticalAxisMinValueType', 'get_VerticalAxisMinValue',
        'set_VerticalAxisMinValue'],
    'SparklineGroupCollection': [
        'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf', 'call_001_IndexOf',
        'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf', 'call_000_Add',
        'call_000_ClearSparklines', 'call_000_ClearSparklineGroups', 'call_000_BinarySearch',
        'get_Capacity', 'set_Capacity'],
    'TickLabelItem': [
        'get_X', 'get_Y', 'get_Width', 'get_Height'],
    'TickLabels': [
        'get_Font', 'get_AutoScaleFont', 'set_AutoScaleFont', 'get_BackgroundMode', 'set_BackgroundMode',
        'get_RotationAngle', 'set_RotationAngle', 'get_IsAutomaticRotation', 'set_IsAutomaticRotation',
        'get_NumberFormat', 'set_NumberFormat', 'get_Number', 'set_Number', 'get_NumberFormatLinked',
        'set_NumberFormatLinked', 'get_DisplayNumberFormat', 'get_Offset', 'set_Offset',
        'get_TextDirection', 'set_TextDirection', 'get_ReadingOrder', 'set_ReadingOrder',
        'get_DirectionType', 'set_DirectionType', 'get_TickLabelItems'],
    'Title': [
        'call_000_Characters', 'get_Text', 'set_Text', 'get_IsVisible', 'set_IsVisible', 'get_X', 'set_X',
        'get_Y', 'set_Y', 'get_OverLay', 'set_OverLay'],
    'Trendline': [
        'get_IsNameAuto', 'set_IsNameAuto', 'get_Type', 'get_Name', 'set_Name', 'get_Order', 'set_Order',
        'get_Period', 'set_Period', 'get_Forward', 'set_Forward', 'get_Backward', 'set_Backward',
        'get_DisplayEquation', 'set_DisplayEquation', 'get_DisplayRSquared', 'set_DisplayRSquared',
        'get_Intercept', 'set_Intercept', 'get_DataLabels', 'get_LegendEntry'],
    'TrendlineCollection': [
        'call_000_Add', 'call_001_Add', 'call_000_CopyTo', 'call_001_CopyTo', 'call_000_IndexOf',
        'call_001_IndexOf', 'call_000_LastIndexOf', 'call_001_LastIndexOf', 'call_002_LastIndexOf',
        'call_000_BinarySearch', 'get_Capacity', 'set_Capacity'],
    'Walls': [
        'call_000_GetCubePointCount', 'call_000_GetCubePointXPx', 'call_000_GetCubePointYPx', 'get_CenterX',
        'get_CenterY', 'get_Width', 'get_Depth', 'get_Height', 'get_CenterXPx', 'get_CenterYPx',
        'get_WidthPx', 'get_DepthPx', 'get_HeightPx'],
}

# How many entry points each type's proxy binds.
COUNTS = {
    'Axis': 74, 'AxisBins': 20, 'Chart': 105, 'ChartArea': 14, 'ChartCollection': 22, 'ChartDataTable': 21,
    'ChartFrame': 37, 'ChartGlobalizationSettings': 14, 'ChartPoint': 52, 'ChartPointCollection': 10,
    'ChartTextFrame': 31, 'DataLabels': 50, 'DisplayUnitLabel': 10, 'DropBars': 7, 'ErrorBar': 17, 'Floor':
    7, 'Legend': 11, 'LegendEntry': 17, 'LegendEntryCollection': 15, 'Marker': 21, 'PivotOptions': 15,
    'PlotArea': 24, 'Series': 87, 'SeriesCollection': 27, 'SeriesLayoutProperties': 28, 'Sparkline': 11,
    'SparklineCollection': 16, 'SparklineGroup': 60, 'SparklineGroupCollection': 18, 'TickLabelItem': 9,
    'TickLabels': 30, 'Title': 16, 'Trendline': 26, 'TrendlineCollection': 17, 'Walls': 18,
}
