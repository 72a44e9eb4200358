<?xml version="1.0" encoding="utf-8"?>
<resources>
	<!-- The game panel over every location, on the 1024 x 768 screen (y up, places are lower left
	     corners). The strip of eight slots runs along the wooden bar; while a search runs the list
	     ("diary") fades in over the strip and the strip fades out ("ispy_open", "ispy_close"). The
	     panel's clips "start" and "reset" bring the bar and the strip in. The hint button fills its
	     charge bar through "hint" (scrubbed by the charge) and shines on "glow". The aims window for
	     one to five aims and more is one of objectives_00 to objectives_04, over the backdrop
	     "objectives"; the line of a new aim rises on "task". -->
	<resource name="gamepanel" type="scene_resource">
		<geometry name="bar" model="gp_bar" motion="window" local="1 0 0 0 1 0 0 0 1 0 0 10">
			<add_motion name="start" first="0" last="1" length="0.5"/>
			<add_motion name="reset" first="1" last="1" length="0.05"/>
		</geometry>
		<object name="slots_parent" motion="mg_window" local="1 0 0 0 1 0 0 0 1 200 20 0">
			<add_motion name="start" first="0" last="1" length="0.5"/>
			<add_motion name="reset" first="1" last="1" length="0.05"/>
			<!-- A clip plays its keys from first to last only: the strip fades out over keys 1 to 2
			     and back in over keys 0 to 1. -->
			<add_motion name="ispy_open" first="1" last="2" length="0.4"/>
			<add_motion name="ispy_close" first="0" last="1" length="0.4"/>
			<inventory name="inventory_0" model="gp_slot" local="1 0 0 0 1 0 0 0 1 0 0 0">
				<text name="count" model="gp_count" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 46 -4 -1100"/>
			</inventory>
			<inventory name="inventory_1" model="gp_slot" local="1 0 0 0 1 0 0 0 1 80 0 0">
				<text name="count" model="gp_count" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 46 -4 -1100"/>
			</inventory>
			<inventory name="inventory_2" model="gp_slot" local="1 0 0 0 1 0 0 0 1 160 0 0">
				<text name="count" model="gp_count" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 46 -4 -1100"/>
			</inventory>
			<inventory name="inventory_3" model="gp_slot" local="1 0 0 0 1 0 0 0 1 240 0 0">
				<text name="count" model="gp_count" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 46 -4 -1100"/>
			</inventory>
			<inventory name="inventory_4" model="gp_slot" local="1 0 0 0 1 0 0 0 1 320 0 0">
				<text name="count" model="gp_count" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 46 -4 -1100"/>
			</inventory>
			<inventory name="inventory_5" model="gp_slot" local="1 0 0 0 1 0 0 0 1 400 0 0">
				<text name="count" model="gp_count" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 46 -4 -1100"/>
			</inventory>
			<inventory name="inventory_6" model="gp_slot" local="1 0 0 0 1 0 0 0 1 480 0 0">
				<text name="count" model="gp_count" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 46 -4 -1100"/>
			</inventory>
			<inventory name="inventory_7" model="gp_slot" local="1 0 0 0 1 0 0 0 1 560 0 0">
				<text name="count" model="gp_count" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 46 -4 -1100"/>
			</inventory>
		</object>
		<button name="menu_button" model="gp_menu_button" local="1 0 0 0 1 0 0 0 1 20 24 -10"/>
		<button name="hint_button" model="gp_hint_button" local="1 0 0 0 1 0 0 0 1 108 16 -10">
			<geometry name="charge" model="gp_charge" local="1 0 0 0 1 0 0 0 1 8 -10 -1"/>
			<geometry name="shine" model="gp_glow" motion="mg_window" local="1 0 0 0 1 0 0 0 1 -16 -16 -2">
				<add_motion name="start" first="0" last="0" length="0.05"/>
				<add_motion name="reset" first="0" last="0" length="0.05"/>
				<add_motion name="glow" first="0" last="2" length="1.2"/>
			</geometry>
		</button>
		<button name="room_button" model="gp_room_button" local="1 0 0 0 1 0 0 0 1 858 24 -10"/>
		<geometry name="button_aims_back" model="gp_slot" local="1 0 0 0 1 0 0 0 1 940 20 -5">
			<button name="aims" model="gp_aims_button" local="1 0 0 0 1 0 0 0 1 4 4 -5"/>
		</geometry>
		<geometry name="objectives" model="gp_aims_back" motion="mg_window" visible="false" local="1 0 0 0 1 0 0 0 1 300 200 -300">
			<add_motion name="obj_show" first="0" last="1" length="0.3"/>
			<add_motion name="obj_hide" first="1" last="2" length="0.3"/>
		</geometry>
		<object name="objectives_00" visible="false" local="1 0 0 0 1 0 0 0 1 320 200 -310">
			<text name="text_aim_0" model="gp_aim_line" font_id="0" alignment="c" color="1 0.157 0.118 0.094" local="1 0 0 0 1 0 0 0 1 0 185 0"/>
			<text name="text_aim_1" model="gp_aim_line" font_id="0" alignment="c" color="1 0.157 0.118 0.094" local="1 0 0 0 1 0 0 0 1 0 145 0"/>
			<text name="text_aim_2" model="gp_aim_line" font_id="0" alignment="c" color="1 0.157 0.118 0.094" local="1 0 0 0 1 0 0 0 1 0 105 0"/>
			<text name="text_aim_3" model="gp_aim_line" font_id="0" alignment="c" color="1 0.157 0.118 0.094" local="1 0 0 0 1 0 0 0 1 0 65 0"/>
		</object>
		<object name="objectives_01" visible="false" local="1 0 0 0 1 0 0 0 1 320 200 -310">
			<text name="text_aim_0" model="gp_aim_line" font_id="0" alignment="c" color="1 0.157 0.118 0.094" local="1 0 0 0 1 0 0 0 1 0 145 0"/>
			<text name="text_aim_1" model="gp_aim_line" font_id="0" alignment="c" color="1 0.157 0.118 0.094" local="1 0 0 0 1 0 0 0 1 0 105 0"/>
		</object>
		<object name="objectives_02" visible="false" local="1 0 0 0 1 0 0 0 1 320 200 -310">
			<text name="text_aim_0" model="gp_aim_line" font_id="0" alignment="c" color="1 0.157 0.118 0.094" local="1 0 0 0 1 0 0 0 1 0 125 0"/>
		</object>
		<object name="objectives_03" visible="false" local="1 0 0 0 1 0 0 0 1 320 200 -310">
			<text name="text_aim_0" model="gp_aim_line" font_id="0" alignment="c" color="1 0.157 0.118 0.094" local="1 0 0 0 1 0 0 0 1 0 165 0"/>
			<text name="text_aim_1" model="gp_aim_line" font_id="0" alignment="c" color="1 0.157 0.118 0.094" local="1 0 0 0 1 0 0 0 1 0 125 0"/>
			<text name="text_aim_2" model="gp_aim_line" font_id="0" alignment="c" color="1 0.157 0.118 0.094" local="1 0 0 0 1 0 0 0 1 0 85 0"/>
		</object>
		<object name="objectives_04" visible="false" local="1 0 0 0 1 0 0 0 1 320 200 -310">
			<text name="text_aim_0" model="gp_aim_line" font_id="0" alignment="c" color="1 0.157 0.118 0.094" local="1 0 0 0 1 0 0 0 1 0 205 0"/>
			<text name="text_aim_1" model="gp_aim_line" font_id="0" alignment="c" color="1 0.157 0.118 0.094" local="1 0 0 0 1 0 0 0 1 0 165 0"/>
			<text name="text_aim_2" model="gp_aim_line" font_id="0" alignment="c" color="1 0.157 0.118 0.094" local="1 0 0 0 1 0 0 0 1 0 125 0"/>
			<text name="text_aim_3" model="gp_aim_line" font_id="0" alignment="c" color="1 0.157 0.118 0.094" local="1 0 0 0 1 0 0 0 1 0 85 0"/>
			<text name="text_aim_4" model="gp_aim_line" font_id="0" alignment="c" color="1 0.157 0.118 0.094" local="1 0 0 0 1 0 0 0 1 0 45 0"/>
		</object>
		<!-- The new aim's line rises over the room on a dark band of its own, so it reads on any
		     picture. -->
		<text name="text_aim" model="gp_aim_line" font_id="1" alignment="cc" motion="window" local="1 0 0 0 1 0 0 0 1 322 470 -400">
			<add_motion name="start" first="3" last="3" length="0.05"/>
			<add_motion name="task" first="0" last="3" length="4"/>
			<geometry name="band" model="widget_panel" local="0.714286 0 0 0 0.070588 0 0 0 1 -10 -10 1"/>
		</text>
		<flash name="orvella_get_aim" model="gp_aim_get" manual="true" visible_time="2" local="1 0 0 0 1 0 0 0 1 200 436 -400"/>
		<flash name="orvella_solve_aim" model="gp_aim_solve" manual="true" visible_time="2" local="1 0 0 0 1 0 0 0 1 200 436 -400"/>
		<psystem name="hint_fx" particles="panel_hint"/>
		<psystem name="hint_fx_2" particles="panel_hint"/>
		<!-- Room objects: each child shows on the panel in the locations whose name it marks "true". -->
		<object name="clothes">
			<geometry name="scarf" model="gp_scarf" location1="true" local="1 0 0 0 1 0 0 0 1 870 120 -20"/>
			<geometry name="coat" model="gp_coat" location2="true" location1_closeup="true" local="1 0 0 0 1 0 0 0 1 870 120 -20"/>
		</object>
		<object name="diary" motion="mg_window" local="1 0 0 0 1 0 0 0 1 200 0 -200">
			<add_motion name="start" first="0" last="0" length="0.05"/>
			<add_motion name="reset" first="0" last="0" length="0.05"/>
			<add_motion name="ispy_open" first="0" last="1" length="0.4"/>
			<add_motion name="ispy_close" first="1" last="2" length="0.4"/>
			<!-- The list of the location's own search items (the list without a name). -->
			<object name="lines_parent">
				<geometry name="back" model="gp_list_back" background="true" local="1 0 0 0 1 0 0 0 1 0 4 1"/>
				<text name="text_items_0" model="gp_list_line" font_id="0" alignment="l" local="1 0 0 0 1 0 0 0 1 20 76 -1">
					<geometry name="strike" model="gp_strike" local="1 0 0 0 1 0 0 0 1 0 7 -1"/>
				</text>
				<text name="text_items_1" model="gp_list_line" font_id="0" alignment="l" local="1 0 0 0 1 0 0 0 1 20 48 -1">
					<geometry name="strike" model="gp_strike" local="1 0 0 0 1 0 0 0 1 0 7 -1"/>
				</text>
				<text name="text_items_2" model="gp_list_line" font_id="0" alignment="l" local="1 0 0 0 1 0 0 0 1 20 20 -1">
					<geometry name="strike" model="gp_strike" local="1 0 0 0 1 0 0 0 1 0 7 -1"/>
				</text>
				<text name="text_items_3" model="gp_list_line" font_id="0" alignment="l" local="1 0 0 0 1 0 0 0 1 340 76 -1">
					<geometry name="strike" model="gp_strike" local="1 0 0 0 1 0 0 0 1 0 7 -1"/>
				</text>
				<text name="text_items_4" model="gp_list_line" font_id="0" alignment="l" local="1 0 0 0 1 0 0 0 1 340 48 -1">
					<geometry name="strike" model="gp_strike" local="1 0 0 0 1 0 0 0 1 0 7 -1"/>
				</text>
				<text name="text_items_5" model="gp_list_line" font_id="0" alignment="l" local="1 0 0 0 1 0 0 0 1 340 20 -1">
					<geometry name="strike" model="gp_strike" local="1 0 0 0 1 0 0 0 1 0 7 -1"/>
				</text>
			</object>
		</object>
		<!-- Where the search help's arrow points: the list. -->
		<object name="help_hint" local="1 0 0 0 1 0 0 0 1 190 56 0"/>
	</resource>
	<!-- The search list "ispy_harbour" (a script's "ispy start" names it): four lines for items
	     with texts, and the silhouettes of three objects to find, named like them. -->
	<resource name="ispy_harbour" type="scene_resource">
		<geometry name="back" model="gp_list_back" background="true" local="1 0 0 0 1 0 0 0 1 0 4 1"/>
		<text name="text_items_0" model="gp_list_line" font_id="0" alignment="l" local="1 0 0 0 1 0 0 0 1 20 70 -1">
			<geometry name="strike" model="gp_strike" local="1 0 0 0 1 0 0 0 1 0 7 -1"/>
		</text>
		<text name="text_items_1" model="gp_list_line" font_id="0" alignment="l" local="1 0 0 0 1 0 0 0 1 20 42 -1">
			<geometry name="strike" model="gp_strike" local="1 0 0 0 1 0 0 0 1 0 7 -1"/>
		</text>
		<text name="text_items_2" model="gp_list_line" font_id="0" alignment="l" local="1 0 0 0 1 0 0 0 1 260 70 -1">
			<geometry name="strike" model="gp_strike" local="1 0 0 0 1 0 0 0 1 0 7 -1"/>
		</text>
		<text name="text_items_3" model="gp_list_line" font_id="0" alignment="l" local="1 0 0 0 1 0 0 0 1 260 42 -1">
			<geometry name="strike" model="gp_strike" local="1 0 0 0 1 0 0 0 1 0 7 -1"/>
		</text>
		<geometry name="starfish" model="gp_sil_starfish" local="1 0 0 0 1 0 0 0 1 480 30 -1"/>
		<geometry name="bottle" model="gp_sil_bottle" local="1 0 0 0 1 0 0 0 1 532 30 -1"/>
		<geometry name="anchor" model="gp_sil_anchor" local="1 0 0 0 1 0 0 0 1 584 30 -1"/>
	</resource>
</resources>
