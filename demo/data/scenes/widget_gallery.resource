<?xml version="1.0" encoding="utf-8"?>
<resources>
	<!-- Every widget type on one panel over the lantern room, shown until the main menu exists.
	     Places are lower left corners in the panel (560 x 680, y up); z 0 is in front of the room.
	     Text objects with a model lay out in the model's box; the one without lays out in the
	     whole viewport. Font 0 is the text size, font 1 the title size. -->
	<resource name="widget_gallery" type="scene_resource">
		<object name="gallery" local="1 0 0 0 1 0 0 0 1 200 70 0">
			<geometry name="panel" model="widget_panel" local="1 0 0 0 1 0 0 0 1 0 0 20"/>
			<!-- A localized title with accents, centred at the top of its box. -->
			<text name="title" model="widget_area" font_id="1" alignment="ct" text_id="gallery\labels\title" local="1 0 0 0 1 0 0 0 1 150 610 0"/>
			<!-- Push buttons: the 2 x 2 atlas; the second one is disabled. -->
			<button name="hoist" model="widget_button" local="1 0 0 0 1 0 0 0 1 20 550 0">
				<text name="label" model="widget_button" font_id="0" alignment="cc" text="Hoist" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
			</button>
			<button name="locked" model="widget_button" enable="false" local="1 0 0 0 1 0 0 0 1 200 550 0">
				<text name="label" model="widget_button" font_id="0" alignment="cc" text="Locked" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
			</button>
			<flash name="beacon" model="widget_flash" visible_time="0.5" random_min="3" random_max="5" local="1 0 0 0 1 0 0 0 1 420 550 0"/>
			<!-- A check box and a radio group with a label that is not a radio. -->
			<checkbox name="lamp_lit" model="widget_check" local="1 0 0 0 1 0 0 0 1 20 500 0"/>
			<text name="lamp_label" model="widget_line" font_id="0" text="Lamp lit" local="1 0 0 0 1 0 0 0 1 56 502 0"/>
			<object name="watch" local="1 0 0 0 1 0 0 0 1 20 450 0">
				<radio name="dawn" model="widget_check" checked="true" local="1 0 0 0 1 0 0 0 1 0 0 0"/>
				<radio name="noon" model="widget_check" local="1 0 0 0 1 0 0 0 1 110 0 0"/>
				<radio name="dusk" model="widget_check" local="1 0 0 0 1 0 0 0 1 220 0 0"/>
				<text name="watch_label" model="widget_line" font_id="0" alignment="r" text="Watch" local="1 0 0 0 1 0 0 0 1 220 2 0"/>
			</object>
			<!-- Text buttons change colour and font under the mouse. -->
			<button_text name="chart" model="widget_line" font_id="0" text="Open the chart" color_n="FFFFFFFF" color_s="FFFFD040" fontid_n="0" fontid_s="1" local="1 0 0 0 1 0 0 0 1 20 400 0"/>
			<!-- Menu items show their "selection" child while chosen; the first is chosen in the template. -->
			<object name="menu" local="1 0 0 0 1 0 0 0 1 300 340 0">
				<menu_item name="north" model="widget_line" font_id="0" text="North light" menu_select="true" local="1 0 0 0 1 0 0 0 1 0 60 0">
					<geometry name="selection" model="widget_check" local="1 0 0 0 1 0 0 0 1 -32 0 1"/>
				</menu_item>
				<menu_item name="south" model="widget_line" font_id="0" text="South light" local="1 0 0 0 1 0 0 0 1 0 30 0">
					<geometry name="selection" model="widget_check" local="1 0 0 0 1 0 0 0 1 -32 0 1"/>
				</menu_item>
				<menu_item name="east" model="widget_line" font_id="0" text="East light" local="1 0 0 0 1 0 0 0 1 0 0 0">
					<geometry name="selection" model="widget_check" local="1 0 0 0 1 0 0 0 1 -32 0 1"/>
				</menu_item>
			</object>
			<!-- Sliders: horizontal (value grows to the right) and vertical (grows downward). -->
			<slider name="volume" min="0" max="100" cur="25" local="1 0 0 0 1 0 0 0 1 20 340 0">
				<geometry name="track" object="tracker" model="widget_track" local="1 0 0 0 1 0 0 0 1 0 0 1"/>
				<button name="thumb" object="button" model="widget_thumb" local="1 0 0 0 1 0 0 0 1 0 0 0"/>
			</slider>
			<slider name="depth" min="0" max="10" vertical="true" local="1 0 0 0 1 0 0 0 1 520 320 0">
				<geometry name="track" object="tracker" model="widget_track_v" local="1 0 0 0 1 0 0 0 1 0 0 1"/>
				<button name="thumb" object="button" model="widget_thumb" local="1 0 0 0 1 0 0 0 1 0 136 0"/>
			</slider>
			<!-- A one-line edit box over a dark line. -->
			<geometry name="field" model="widget_line" local="1 0 0 0 1 0 0 0 1 20 280 1"/>
			<editbox name="name_field" model="widget_line" font_id="0" max_length="22" local="1 0 0 0 1 0 0 0 1 24 282 0"/>
			<!-- Wrapping in a box, cut to one line, right-aligned, and the typewriter. -->
			<text name="story" model="widget_area" font_id="0" alignment="lt" text_id="gallery\labels\story" local="1 0 0 0 1 0 0 0 1 20 190 0"/>
			<text name="cut" model="widget_line" font_id="0" short_text="true" text="This line is far too long for its box and ends in three dots" local="1 0 0 0 1 0 0 0 1 20 150 0"/>
			<text name="right" model="widget_line" font_id="0" alignment="r" text="Right-aligned: 1, 2, 3" local="1 0 0 0 1 0 0 0 1 20 120 0"/>
			<text name="typewriter" model="widget_line" font_id="0" anim_text="true" appear_text="true" text="Ahoy!" local="1 0 0 0 1 0 0 0 1 20 90 0"/>
			<!-- No model: the text area is the whole viewport, from the gallery's corner. -->
			<text name="no_area" font_id="1" text="Saltmere" local="1 0 0 0 1 0 0 0 1 20 20 0"/>
		</object>
	</resource>
</resources>
