<?xml version="1.0" encoding="utf-8"?>
<resources>
	<!-- Written by tools/make_minigames.py: one template per puzzle key, on the 1024 x 768
	     screen, y up, places are lower left corners (the dials and parts are centred). -->
	<resource name="bag" type="scene_resource">
		<object name="border" motion="mg_window">
			<add_motion name="appear" first="0" last="1" length="0.3"/>
			<add_motion name="disappear" first="1" last="2" length="0.3"/>
			<geometry name="frame" model="mg_frame" local="1 0 0 0 1 0 0 0 1 112 64 0"/>
			<button name="close" model="mg_close" local="1 0 0 0 1 0 0 0 1 852 654 0"/>
			<button name="skip" model="mg_skip" local="1 0 0 0 1 0 0 0 1 132 74 0"/>
			<geometry name="bar" model="mg_bar" motion="mg_fill" local="1 0 0 0 1 0 0 0 1 272 88 0">
				<add_motion name="fill" first="0" last="1" length="2"/>
				<add_motion name="complete" first="1" last="3" length="0.5"/>
			</geometry>
			<text name="description" model="widget_line" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 382 660 0"/>
		</object>
		<geometry name="back" model="mg_bag" local="1 0 0 0 1 0 0 0 1 232 184 0"/>
		<geometry name="lid" model="mg_lid" motion="mg_lid" local="1 0 0 0 1 0 0 0 1 232 424 0">
			<add_motion name="open" first="0" last="1" length="0.5"/>
		</geometry>
		<geometry name="code_1" model="mg_wheel" local="1 0 0 0 1 0 0 0 1 282 300 0"/>
		<geometry name="code_2" model="mg_wheel" local="1 0 0 0 1 0 0 0 1 362 300 0"/>
		<geometry name="code_3" model="mg_wheel" local="1 0 0 0 1 0 0 0 1 442 300 0"/>
		<geometry name="code_4" model="mg_wheel" local="1 0 0 0 1 0 0 0 1 522 300 0"/>
		<geometry name="code_6" model="mg_wheel" local="1 0 0 0 1 0 0 0 1 602 300 0"/>
		<geometry name="code_7" model="mg_wheel" local="1 0 0 0 1 0 0 0 1 682 300 0"/>
	</resource>
	<resource name="code_enter1" type="scene_resource">
		<object name="border" motion="mg_window">
			<add_motion name="appear" first="0" last="1" length="0.3"/>
			<add_motion name="disappear" first="1" last="2" length="0.3"/>
			<geometry name="frame" model="mg_frame" local="1 0 0 0 1 0 0 0 1 112 64 0"/>
			<button name="close" model="mg_close" local="1 0 0 0 1 0 0 0 1 852 654 0"/>
			<button name="skip" model="mg_skip" local="1 0 0 0 1 0 0 0 1 132 74 0"/>
			<geometry name="bar" model="mg_bar" motion="mg_fill" local="1 0 0 0 1 0 0 0 1 272 88 0">
				<add_motion name="fill" first="0" last="1" length="2"/>
				<add_motion name="complete" first="1" last="3" length="0.5"/>
			</geometry>
			<text name="description" model="widget_line" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 382 660 0"/>
		</object>
		<geometry name="square" model="mg_plate1" local="1 0 0 0 1 0 0 0 1 302 284 0"/>
		<geometry name="vall_1" model="mg_dial" motion="mg_roller" local="1 0 0 0 1 0 0 0 1 392 404 0">
			<add_motion name="hit1" first="0" last="1" length="0.15"/>
			<add_motion name="hit2" first="1" last="2" length="0.15"/>
			<add_motion name="hit3" first="2" last="3" length="0.15"/>
			<add_motion name="hit4" first="3" last="4" length="0.15"/>
			<add_motion name="hit5" first="4" last="5" length="0.15"/>
			<add_motion name="hit6" first="5" last="6" length="0.15"/>
			<add_motion name="hit7" first="6" last="7" length="0.15"/>
			<add_motion name="hit8" first="7" last="8" length="0.15"/>
			<add_motion name="hit9" first="8" last="9" length="0.15"/>
			<add_motion name="hit10" first="9" last="10" length="0.15"/>
		</geometry>
		<geometry name="vall_2" model="mg_dial" motion="mg_roller" local="1 0 0 0 1 0 0 0 1 512 404 0">
			<add_motion name="hit1" first="0" last="1" length="0.15"/>
			<add_motion name="hit2" first="1" last="2" length="0.15"/>
			<add_motion name="hit3" first="2" last="3" length="0.15"/>
			<add_motion name="hit4" first="3" last="4" length="0.15"/>
			<add_motion name="hit5" first="4" last="5" length="0.15"/>
			<add_motion name="hit6" first="5" last="6" length="0.15"/>
			<add_motion name="hit7" first="6" last="7" length="0.15"/>
			<add_motion name="hit8" first="7" last="8" length="0.15"/>
			<add_motion name="hit9" first="8" last="9" length="0.15"/>
			<add_motion name="hit10" first="9" last="10" length="0.15"/>
		</geometry>
		<geometry name="vall_3" model="mg_dial" motion="mg_roller" local="1 0 0 0 1 0 0 0 1 632 404 0">
			<add_motion name="hit1" first="0" last="1" length="0.15"/>
			<add_motion name="hit2" first="1" last="2" length="0.15"/>
			<add_motion name="hit3" first="2" last="3" length="0.15"/>
			<add_motion name="hit4" first="3" last="4" length="0.15"/>
			<add_motion name="hit5" first="4" last="5" length="0.15"/>
			<add_motion name="hit6" first="5" last="6" length="0.15"/>
			<add_motion name="hit7" first="6" last="7" length="0.15"/>
			<add_motion name="hit8" first="7" last="8" length="0.15"/>
			<add_motion name="hit9" first="8" last="9" length="0.15"/>
			<add_motion name="hit10" first="9" last="10" length="0.15"/>
		</geometry>
	</resource>
	<resource name="code_enter2" type="scene_resource">
		<object name="border" motion="mg_window">
			<add_motion name="appear" first="0" last="1" length="0.3"/>
			<add_motion name="disappear" first="1" last="2" length="0.3"/>
			<geometry name="frame" model="mg_frame" local="1 0 0 0 1 0 0 0 1 112 64 0"/>
			<button name="close" model="mg_close" local="1 0 0 0 1 0 0 0 1 852 654 0"/>
			<button name="skip" model="mg_skip" local="1 0 0 0 1 0 0 0 1 132 74 0"/>
			<geometry name="bar" model="mg_bar" motion="mg_fill" local="1 0 0 0 1 0 0 0 1 272 88 0">
				<add_motion name="fill" first="0" last="1" length="2"/>
				<add_motion name="complete" first="1" last="3" length="0.5"/>
			</geometry>
			<text name="description" model="widget_line" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 382 660 0"/>
		</object>
		<geometry name="okno" model="mg_plate2" local="1 0 0 0 1 0 0 0 1 302 284 0"/>
		<geometry name="vall_1" model="mg_dial" motion="mg_roller" local="1 0 0 0 1 0 0 0 1 392 404 0">
			<add_motion name="hit1" first="0" last="1" length="0.15"/>
			<add_motion name="hit2" first="1" last="2" length="0.15"/>
			<add_motion name="hit3" first="2" last="3" length="0.15"/>
			<add_motion name="hit4" first="3" last="4" length="0.15"/>
			<add_motion name="hit5" first="4" last="5" length="0.15"/>
			<add_motion name="hit6" first="5" last="6" length="0.15"/>
			<add_motion name="hit7" first="6" last="7" length="0.15"/>
			<add_motion name="hit8" first="7" last="8" length="0.15"/>
			<add_motion name="hit9" first="8" last="9" length="0.15"/>
			<add_motion name="hit10" first="9" last="10" length="0.15"/>
		</geometry>
		<geometry name="vall_2" model="mg_dial" motion="mg_roller" local="1 0 0 0 1 0 0 0 1 512 404 0">
			<add_motion name="hit1" first="0" last="1" length="0.15"/>
			<add_motion name="hit2" first="1" last="2" length="0.15"/>
			<add_motion name="hit3" first="2" last="3" length="0.15"/>
			<add_motion name="hit4" first="3" last="4" length="0.15"/>
			<add_motion name="hit5" first="4" last="5" length="0.15"/>
			<add_motion name="hit6" first="5" last="6" length="0.15"/>
			<add_motion name="hit7" first="6" last="7" length="0.15"/>
			<add_motion name="hit8" first="7" last="8" length="0.15"/>
			<add_motion name="hit9" first="8" last="9" length="0.15"/>
			<add_motion name="hit10" first="9" last="10" length="0.15"/>
		</geometry>
		<geometry name="vall_3" model="mg_dial" motion="mg_roller" local="1 0 0 0 1 0 0 0 1 632 404 0">
			<add_motion name="hit1" first="0" last="1" length="0.15"/>
			<add_motion name="hit2" first="1" last="2" length="0.15"/>
			<add_motion name="hit3" first="2" last="3" length="0.15"/>
			<add_motion name="hit4" first="3" last="4" length="0.15"/>
			<add_motion name="hit5" first="4" last="5" length="0.15"/>
			<add_motion name="hit6" first="5" last="6" length="0.15"/>
			<add_motion name="hit7" first="6" last="7" length="0.15"/>
			<add_motion name="hit8" first="7" last="8" length="0.15"/>
			<add_motion name="hit9" first="8" last="9" length="0.15"/>
			<add_motion name="hit10" first="9" last="10" length="0.15"/>
		</geometry>
	</resource>
	<resource name="computer" type="scene_resource">
		<object name="border" motion="mg_window">
			<add_motion name="appear" first="0" last="1" length="0.3"/>
			<add_motion name="disappear" first="1" last="2" length="0.3"/>
			<geometry name="frame" model="mg_frame" local="1 0 0 0 1 0 0 0 1 112 64 0"/>
			<button name="close" model="mg_close" local="1 0 0 0 1 0 0 0 1 852 654 0"/>
			<button name="skip" model="mg_skip" local="1 0 0 0 1 0 0 0 1 132 74 0"/>
			<geometry name="bar" model="mg_bar" motion="mg_fill" local="1 0 0 0 1 0 0 0 1 272 88 0">
				<add_motion name="fill" first="0" last="1" length="2"/>
				<add_motion name="complete" first="1" last="3" length="0.5"/>
			</geometry>
			<text name="description" model="widget_line" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 382 660 0"/>
		</object>
		<geometry name="screen" model="mg_screen" motion="mg_flash" local="1 0 0 0 1 0 0 0 1 152 124 0">
			<add_motion name="success" first="0" last="1" length="0.5"/>
			<add_motion name="failure" first="1" last="2" length="0.5"/>
		</geometry>
		<button_text name="word1" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 190 590 -1"/>
		<button_text name="word2" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 410 590 -1"/>
		<button_text name="word3" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 630 590 -1"/>
		<button_text name="word4" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 190 550 -1"/>
		<button_text name="word5" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 410 550 -1"/>
		<button_text name="word6" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 630 550 -1"/>
		<button_text name="word7" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 190 510 -1"/>
		<button_text name="word8" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 410 510 -1"/>
		<button_text name="word9" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 630 510 -1"/>
		<button_text name="word10" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 190 470 -1"/>
		<button_text name="word11" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 410 470 -1"/>
		<button_text name="word12" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 630 470 -1"/>
		<button_text name="word13" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 190 430 -1"/>
		<button_text name="word14" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 410 430 -1"/>
		<button_text name="word15" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 630 430 -1"/>
		<button_text name="word16" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 190 390 -1"/>
		<button_text name="word17" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 410 390 -1"/>
		<button_text name="word18" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 630 390 -1"/>
		<button_text name="word19" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 190 350 -1"/>
		<button_text name="word20" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 410 350 -1"/>
		<button_text name="word21" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 630 350 -1"/>
		<text name="symbols_text1" model="mg_word" font_id="0" alignment="lc" text="Letters:" local="1 0 0 0 1 0 0 0 1 190 270 -1"/>
		<text name="symbols1" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 350 270 -1"/>
		<text name="word_select1" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 510 270 -1"/>
		<text name="symbols_text2" model="mg_word" font_id="0" alignment="lc" text="Letters:" local="1 0 0 0 1 0 0 0 1 190 234 -1"/>
		<text name="symbols2" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 350 234 -1"/>
		<text name="word_select2" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 510 234 -1"/>
		<text name="symbols_text3" model="mg_word" font_id="0" alignment="lc" text="Letters:" local="1 0 0 0 1 0 0 0 1 190 198 -1"/>
		<text name="symbols3" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 350 198 -1"/>
		<text name="word_select3" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 510 198 -1"/>
		<text name="attempts_number" model="mg_word" font_id="0" alignment="lc" local="1 0 0 0 1 0 0 0 1 680 150 -1"/>
	</resource>
	<resource name="connectors" type="scene_resource">
		<object name="border" motion="mg_window">
			<add_motion name="appear" first="0" last="1" length="0.3"/>
			<add_motion name="disappear" first="1" last="2" length="0.3"/>
			<geometry name="frame" model="mg_frame" local="1 0 0 0 1 0 0 0 1 112 64 0"/>
			<button name="close" model="mg_close" local="1 0 0 0 1 0 0 0 1 852 654 0"/>
			<button name="skip" model="mg_skip" local="1 0 0 0 1 0 0 0 1 132 74 0"/>
			<geometry name="bar" model="mg_bar" motion="mg_fill" local="1 0 0 0 1 0 0 0 1 272 88 0">
				<add_motion name="fill" first="0" last="1" length="2"/>
				<add_motion name="complete" first="1" last="3" length="0.5"/>
			</geometry>
			<text name="description" model="widget_line" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 382 660 0"/>
		</object>
		<geometry name="back" model="mg_board" local="1.25 0 0 0 1.3333 0 0 0 1 112 64 0"/>
		<geometry name="socket_1" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 270 600 -0.5"/>
		<geometry name="socket_2" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 366 600 -0.5"/>
		<geometry name="socket_3" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 462 600 -0.5"/>
		<geometry name="socket_4" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 558 600 -0.5"/>
		<geometry name="socket_5" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 654 600 -0.5"/>
		<geometry name="socket_6" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 750 600 -0.5"/>
		<geometry name="socket_7" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 270 520 -0.5"/>
		<geometry name="socket_8" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 366 520 -0.5"/>
		<geometry name="socket_9" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 462 520 -0.5"/>
		<geometry name="socket_10" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 558 520 -0.5"/>
		<geometry name="socket_11" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 654 520 -0.5"/>
		<geometry name="socket_12" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 750 520 -0.5"/>
		<geometry name="socket_13" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 270 440 -0.5"/>
		<geometry name="socket_14" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 366 440 -0.5"/>
		<geometry name="socket_15" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 462 440 -0.5"/>
		<geometry name="socket_16" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 558 440 -0.5"/>
		<geometry name="socket_17" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 654 440 -0.5"/>
		<geometry name="socket_18" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 750 440 -0.5"/>
		<geometry name="socket_19" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 270 360 -0.5"/>
		<geometry name="socket_20" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 366 360 -0.5"/>
		<geometry name="socket_21" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 462 360 -0.5"/>
		<geometry name="socket_22" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 558 360 -0.5"/>
		<geometry name="socket_23" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 654 360 -0.5"/>
		<geometry name="socket_24" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 750 360 -0.5"/>
		<geometry name="socket_25" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 270 280 -0.5"/>
		<geometry name="socket_26" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 366 280 -0.5"/>
		<geometry name="socket_27" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 462 280 -0.5"/>
		<geometry name="socket_28" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 558 280 -0.5"/>
		<geometry name="socket_29" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 654 280 -0.5"/>
		<geometry name="socket_30" model="mg_lamp" color="1 0.25 0.8 0.35" local="1 0 0 0 1 0 0 0 1 750 280 -0.5"/>
		<geometry name="socket_31" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 270 200 -0.5"/>
		<geometry name="socket_32" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 366 200 -0.5"/>
		<geometry name="socket_33" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 462 200 -0.5"/>
		<geometry name="socket_34" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 558 200 -0.5"/>
		<geometry name="socket_35" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 654 200 -0.5"/>
		<geometry name="socket_36" model="mg_lamp" color="1 0.3 0.26 0.22" local="1 0 0 0 1 0 0 0 1 750 200 -0.5"/>
		<geometry name="laid_0_1" model="mg_wire_h" local="1.2 0 0 0 1 0 0 0 1 282 606 -0.25"/>
		<geometry name="laid_2_3" model="mg_wire_h" local="1.2 0 0 0 1 0 0 0 1 474 606 -0.25"/>
		<geometry name="laid_4_5" model="mg_wire_h" local="1.2 0 0 0 1 0 0 0 1 666 606 -0.25"/>
		<geometry name="laid_3_8" model="mg_wire_h" local="-1.2 -1 0 0.6402 -0.7682 0 0 0 1 566.1589 616.6093 -0.25"/>
		<geometry name="laid_6_7" model="mg_wire_h" local="1.2 0 0 0 1 0 0 0 1 282 526 -0.25"/>
		<geometry name="laid_10_11" model="mg_wire_h" local="1.2 0 0 0 1 0 0 0 1 666 526 -0.25"/>
		<geometry name="laid_7_12" model="mg_wire_h" local="-1.2 -1 0 0.6402 -0.7682 0 0 0 1 374.1589 536.6093 -0.25"/>
		<geometry name="laid_9_14" model="mg_wire_h" local="-1.2 -1 0 0.6402 -0.7682 0 0 0 1 566.1589 536.6093 -0.25"/>
		<geometry name="laid_10_15" model="mg_wire_h" local="-1.2 -1 0 0.6402 -0.7682 0 0 0 1 662.1589 536.6093 -0.25"/>
		<geometry name="laid_13_18" model="mg_wire_h" local="-1.2 -1 0 0.6402 -0.7682 0 0 0 1 374.1589 456.6093 -0.25"/>
		<geometry name="laid_16_22" model="mg_wire_h" local="0 -1 0 1 0 0 0 0 1 660 452 -0.25"/>
		<geometry name="laid_17_23" model="mg_wire_h" local="0 -1 0 1 0 0 0 0 1 756 452 -0.25"/>
		<geometry name="laid_19_26" model="mg_wire_h" local="1.2 -1 0 0.6402 0.7682 0 0 0 1 374.1589 367.3907 -0.25"/>
		<geometry name="laid_15_20" model="mg_wire_h" local="-1.2 -1 0 0.6402 -0.7682 0 0 0 1 566.1589 456.6093 -0.25"/>
		<geometry name="laid_22_28" model="mg_wire_h" local="0 -1 0 1 0 0 0 0 1 660 372 -0.25"/>
		<geometry name="laid_24_30" model="mg_wire_h" local="0 -1 0 1 0 0 0 0 1 276 292 -0.25"/>
		<geometry name="laid_25_31" model="mg_wire_h" local="0 -1 0 1 0 0 0 0 1 372 292 -0.25"/>
		<geometry name="laid_27_33" model="mg_wire_h" local="0 -1 0 1 0 0 0 0 1 564 292 -0.25"/>
		<geometry name="laid_31_32" model="mg_wire_h" local="1.2 0 0 0 1 0 0 0 1 378 206 -0.25"/>
		<geometry name="laid_34_35" model="mg_wire_h" local="1.2 0 0 0 1 0 0 0 1 666 206 -0.25"/>
		<geometry name="lamp_1" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 270 600 -1"/>
		<geometry name="lamp_2" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 366 600 -1"/>
		<geometry name="lamp_3" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 462 600 -1"/>
		<geometry name="lamp_4" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 558 600 -1"/>
		<geometry name="lamp_5" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 654 600 -1"/>
		<geometry name="lamp_6" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 750 600 -1"/>
		<geometry name="lamp_7" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 270 520 -1"/>
		<geometry name="lamp_8" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 366 520 -1"/>
		<geometry name="lamp_9" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 462 520 -1"/>
		<geometry name="lamp_10" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 558 520 -1"/>
		<geometry name="lamp_11" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 654 520 -1"/>
		<geometry name="lamp_12" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 750 520 -1"/>
		<geometry name="lamp_13" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 270 440 -1"/>
		<geometry name="lamp_14" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 366 440 -1"/>
		<geometry name="lamp_15" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 462 440 -1"/>
		<geometry name="lamp_16" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 558 440 -1"/>
		<geometry name="lamp_17" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 654 440 -1"/>
		<geometry name="lamp_18" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 750 440 -1"/>
		<geometry name="lamp_19" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 270 360 -1"/>
		<geometry name="lamp_20" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 366 360 -1"/>
		<geometry name="lamp_21" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 462 360 -1"/>
		<geometry name="lamp_22" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 558 360 -1"/>
		<geometry name="lamp_23" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 654 360 -1"/>
		<geometry name="lamp_24" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 750 360 -1"/>
		<geometry name="lamp_25" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 270 280 -1"/>
		<geometry name="lamp_26" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 366 280 -1"/>
		<geometry name="lamp_27" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 462 280 -1"/>
		<geometry name="lamp_28" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 558 280 -1"/>
		<geometry name="lamp_29" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 654 280 -1"/>
		<geometry name="lamp_30" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 750 280 -1"/>
		<geometry name="lamp_31" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 270 200 -1"/>
		<geometry name="lamp_32" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 366 200 -1"/>
		<geometry name="lamp_33" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 462 200 -1"/>
		<geometry name="lamp_34" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 558 200 -1"/>
		<geometry name="lamp_35" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 654 200 -1"/>
		<geometry name="lamp_36" model="mg_lamp" local="1 0 0 0 1 0 0 0 1 750 200 -1"/>
		<geometry name="h_place_1" model="mg_slot_h" link="1-2" local="1 0 0 0 1 0 0 0 1 386 604 -2"/>
		<geometry name="free_h_1" model="mg_slot_h" color="0.35 1 1 1" local="1 0 0 0 1 0 0 0 1 386 604 -0.25"/>
		<geometry name="h_place_2" model="mg_slot_h" link="28-29" local="1 0 0 0 1 0 0 0 1 674 284 -2"/>
		<geometry name="free_h_2" model="mg_slot_h" color="0.35 1 1 1" local="1 0 0 0 1 0 0 0 1 674 284 -0.25"/>
		<geometry name="h_place_3" model="mg_slot_h" link="13-14" local="1 0 0 0 1 0 0 0 1 386 444 -2"/>
		<geometry name="free_h_3" model="mg_slot_h" color="0.35 1 1 1" local="1 0 0 0 1 0 0 0 1 386 444 -0.25"/>
		<geometry name="d_place_1" model="mg_slot_d" link="8-15" local="1 0 0 0 1 0 0 0 1 490 460 -2"/>
		<geometry name="free_d_1" model="mg_slot_d" color="0.35 1 1 1" local="1 0 0 0 1 0 0 0 1 490 460 -0.25"/>
		<geometry name="d_place_2" model="mg_slot_d" link="20-27" local="1 0 0 0 1 0 0 0 1 490 300 -2"/>
		<geometry name="free_d_2" model="mg_slot_d" color="0.35 1 1 1" local="1 0 0 0 1 0 0 0 1 490 300 -0.25"/>
		<geometry name="d_place_3" model="mg_slot_d" link="28-33" local="1 0 0 0 1 0 0 0 1 586 220 -2"/>
		<geometry name="free_d_3" model="mg_slot_d" color="0.35 1 1 1" local="1 0 0 0 1 0 0 0 1 586 220 -0.25"/>
		<geometry name="d_place_4" model="mg_slot_d" link="12-19" local="1 0 0 0 1 0 0 0 1 298 380 -2"/>
		<geometry name="free_d_4" model="mg_slot_d" color="0.35 1 1 1" local="1 0 0 0 1 0 0 0 1 298 380 -0.25"/>
		<geometry name="v_place_1" model="mg_slot_v" link="5-11" local="1 0 0 0 1 0 0 0 1 754 534 -2"/>
		<geometry name="free_v_1" model="mg_slot_v" color="0.35 1 1 1" local="1 0 0 0 1 0 0 0 1 754 534 -0.25"/>
		<geometry name="v_place_2" model="mg_slot_v" link="18-24" local="1 0 0 0 1 0 0 0 1 274 294 -2"/>
		<geometry name="free_v_2" model="mg_slot_v" color="0.35 1 1 1" local="1 0 0 0 1 0 0 0 1 274 294 -0.25"/>
		<geometry name="wire_00" model="mg_wire_h" local="1 0 0 0 1 0 0 0 1 222 124 -2"/>
		<geometry name="wire_02" model="mg_wire_h" local="1 0 0 0 1 0 0 0 1 322 124 -2"/>
		<geometry name="wire_01" model="mg_wire_d" local="1 0 0 0 1 0 0 0 1 422 124 -2"/>
		<geometry name="wire_03" model="mg_wire_d" local="1 0 0 0 1 0 0 0 1 522 124 -2"/>
		<geometry name="wire_04" model="mg_wire_d" local="1 0 0 0 1 0 0 0 1 622 124 -2"/>
		<geometry name="wire_05" model="mg_wire_v" local="1 0 0 0 1 0 0 0 1 722 124 -2"/>
		<geometry name="indicator" model="mg_indicator" local="1 0 0 0 1 0 0 0 1 772 620 -1"/>
	</resource>
	<resource name="device" type="scene_resource">
		<object name="border" motion="mg_window">
			<add_motion name="appear" first="0" last="1" length="0.3"/>
			<add_motion name="disappear" first="1" last="2" length="0.3"/>
			<geometry name="frame" model="mg_frame" local="1 0 0 0 1 0 0 0 1 112 64 0"/>
			<button name="close" model="mg_close" local="1 0 0 0 1 0 0 0 1 852 654 0"/>
			<button name="skip" model="mg_skip" local="1 0 0 0 1 0 0 0 1 132 74 0"/>
			<geometry name="bar" model="mg_bar" motion="mg_fill" local="1 0 0 0 1 0 0 0 1 272 88 0">
				<add_motion name="fill" first="0" last="1" length="2"/>
				<add_motion name="complete" first="1" last="3" length="0.5"/>
			</geometry>
			<text name="description" model="widget_line" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 382 660 0"/>
		</object>
		<geometry name="background" model="mg_board" local="1.25 0 0 0 1.3333 0 0 0 1 112 64 0"/>
		<geometry name="table" model="mg_table" local="1 0 0 0 1 0 0 0 1 192 144 -0.5"/>
		<geometry name="mashine_1" model="mg_part1" local="1 0 0 0 1 0 0 0 1 420 344 -1"/>
		<geometry name="mashine_2" model="mg_part2" local="1 0 0 0 1 0 0 0 1 512 344 -1"/>
		<geometry name="mashine_3" model="mg_part3" local="1 0 0 0 1 0 0 0 1 600 344 -1"/>
	</resource>
	<resource name="faces" type="scene_resource">
		<object name="border" motion="mg_window">
			<add_motion name="appear" first="0" last="1" length="0.3"/>
			<add_motion name="disappear" first="1" last="2" length="0.3"/>
			<geometry name="frame" model="mg_frame" local="1 0 0 0 1 0 0 0 1 112 64 0"/>
			<button name="close" model="mg_close" local="1 0 0 0 1 0 0 0 1 852 654 0"/>
			<button name="skip" model="mg_skip" local="1 0 0 0 1 0 0 0 1 132 74 0"/>
			<geometry name="bar" model="mg_bar" motion="mg_fill" local="1 0 0 0 1 0 0 0 1 272 88 0">
				<add_motion name="fill" first="0" last="1" length="2"/>
				<add_motion name="complete" first="1" last="3" length="0.5"/>
			</geometry>
			<text name="description" model="widget_line" font_id="0" alignment="cc" local="1 0 0 0 1 0 0 0 1 382 660 0"/>
		</object>
		<geometry name="board" model="mg_chess" local="1 0 0 0 1 0 0 0 1 288 136 0"/>
		<geometry name="point_0_0" model="mg_cell" local="1 0 0 0 1 0 0 0 1 288 528 -1"/>
		<geometry name="point_0_1" model="mg_cell" local="1 0 0 0 1 0 0 0 1 344 528 -1"/>
		<geometry name="point_0_2" model="mg_cell" local="1 0 0 0 1 0 0 0 1 400 528 -1"/>
		<geometry name="point_0_3" model="mg_cell" local="1 0 0 0 1 0 0 0 1 456 528 -1"/>
		<geometry name="point_0_4" model="mg_cell" local="1 0 0 0 1 0 0 0 1 512 528 -1"/>
		<geometry name="point_0_5" model="mg_cell" local="1 0 0 0 1 0 0 0 1 568 528 -1"/>
		<geometry name="point_0_6" model="mg_cell" local="1 0 0 0 1 0 0 0 1 624 528 -1"/>
		<geometry name="point_0_7" model="mg_cell" local="1 0 0 0 1 0 0 0 1 680 528 -1"/>
		<geometry name="point_1_0" model="mg_cell" local="1 0 0 0 1 0 0 0 1 288 472 -1"/>
		<geometry name="point_1_1" model="mg_cell" local="1 0 0 0 1 0 0 0 1 344 472 -1"/>
		<geometry name="point_1_2" model="mg_cell" local="1 0 0 0 1 0 0 0 1 400 472 -1"/>
		<geometry name="point_1_3" model="mg_cell" local="1 0 0 0 1 0 0 0 1 456 472 -1"/>
		<geometry name="point_1_4" model="mg_cell" local="1 0 0 0 1 0 0 0 1 512 472 -1"/>
		<geometry name="point_1_5" model="mg_cell" local="1 0 0 0 1 0 0 0 1 568 472 -1"/>
		<geometry name="point_1_6" model="mg_cell" local="1 0 0 0 1 0 0 0 1 624 472 -1"/>
		<geometry name="point_1_7" model="mg_cell" local="1 0 0 0 1 0 0 0 1 680 472 -1"/>
		<geometry name="point_2_0" model="mg_cell" local="1 0 0 0 1 0 0 0 1 288 416 -1"/>
		<geometry name="point_2_1" model="mg_cell" local="1 0 0 0 1 0 0 0 1 344 416 -1"/>
		<geometry name="point_2_2" model="mg_cell" local="1 0 0 0 1 0 0 0 1 400 416 -1"/>
		<geometry name="point_2_3" model="mg_cell" local="1 0 0 0 1 0 0 0 1 456 416 -1"/>
		<geometry name="point_2_4" model="mg_cell" local="1 0 0 0 1 0 0 0 1 512 416 -1"/>
		<geometry name="point_2_5" model="mg_cell" local="1 0 0 0 1 0 0 0 1 568 416 -1"/>
		<geometry name="point_2_6" model="mg_cell" local="1 0 0 0 1 0 0 0 1 624 416 -1"/>
		<geometry name="point_2_7" model="mg_cell" local="1 0 0 0 1 0 0 0 1 680 416 -1"/>
		<geometry name="point_3_0" model="mg_cell" local="1 0 0 0 1 0 0 0 1 288 360 -1"/>
		<geometry name="point_3_1" model="mg_cell" local="1 0 0 0 1 0 0 0 1 344 360 -1"/>
		<geometry name="point_3_2" model="mg_cell" local="1 0 0 0 1 0 0 0 1 400 360 -1"/>
		<geometry name="point_3_3" model="mg_cell" local="1 0 0 0 1 0 0 0 1 456 360 -1"/>
		<geometry name="point_3_4" model="mg_cell" local="1 0 0 0 1 0 0 0 1 512 360 -1"/>
		<geometry name="point_3_5" model="mg_cell" local="1 0 0 0 1 0 0 0 1 568 360 -1"/>
		<geometry name="point_3_6" model="mg_cell" local="1 0 0 0 1 0 0 0 1 624 360 -1"/>
		<geometry name="point_3_7" model="mg_cell" local="1 0 0 0 1 0 0 0 1 680 360 -1"/>
		<geometry name="point_4_0" model="mg_cell" local="1 0 0 0 1 0 0 0 1 288 304 -1"/>
		<geometry name="point_4_1" model="mg_cell" local="1 0 0 0 1 0 0 0 1 344 304 -1"/>
		<geometry name="point_4_2" model="mg_cell" local="1 0 0 0 1 0 0 0 1 400 304 -1"/>
		<geometry name="point_4_3" model="mg_cell" local="1 0 0 0 1 0 0 0 1 456 304 -1"/>
		<geometry name="point_4_4" model="mg_cell" local="1 0 0 0 1 0 0 0 1 512 304 -1"/>
		<geometry name="point_4_5" model="mg_cell" local="1 0 0 0 1 0 0 0 1 568 304 -1"/>
		<geometry name="point_4_6" model="mg_cell" local="1 0 0 0 1 0 0 0 1 624 304 -1"/>
		<geometry name="point_4_7" model="mg_cell" local="1 0 0 0 1 0 0 0 1 680 304 -1"/>
		<geometry name="point_5_0" model="mg_cell" local="1 0 0 0 1 0 0 0 1 288 248 -1"/>
		<geometry name="point_5_1" model="mg_cell" local="1 0 0 0 1 0 0 0 1 344 248 -1"/>
		<geometry name="point_5_2" model="mg_cell" local="1 0 0 0 1 0 0 0 1 400 248 -1"/>
		<geometry name="point_5_3" model="mg_cell" local="1 0 0 0 1 0 0 0 1 456 248 -1"/>
		<geometry name="point_5_4" model="mg_cell" local="1 0 0 0 1 0 0 0 1 512 248 -1"/>
		<geometry name="point_5_5" model="mg_cell" local="1 0 0 0 1 0 0 0 1 568 248 -1"/>
		<geometry name="point_5_6" model="mg_cell" local="1 0 0 0 1 0 0 0 1 624 248 -1"/>
		<geometry name="point_5_7" model="mg_cell" local="1 0 0 0 1 0 0 0 1 680 248 -1"/>
		<geometry name="point_6_0" model="mg_cell" local="1 0 0 0 1 0 0 0 1 288 192 -1"/>
		<geometry name="point_6_1" model="mg_cell" local="1 0 0 0 1 0 0 0 1 344 192 -1"/>
		<geometry name="point_6_2" model="mg_cell" local="1 0 0 0 1 0 0 0 1 400 192 -1"/>
		<geometry name="point_6_3" model="mg_cell" local="1 0 0 0 1 0 0 0 1 456 192 -1"/>
		<geometry name="point_6_4" model="mg_cell" local="1 0 0 0 1 0 0 0 1 512 192 -1"/>
		<geometry name="point_6_5" model="mg_cell" local="1 0 0 0 1 0 0 0 1 568 192 -1"/>
		<geometry name="point_6_6" model="mg_cell" local="1 0 0 0 1 0 0 0 1 624 192 -1"/>
		<geometry name="point_6_7" model="mg_cell" local="1 0 0 0 1 0 0 0 1 680 192 -1"/>
		<geometry name="point_7_0" model="mg_cell" local="1 0 0 0 1 0 0 0 1 288 136 -1"/>
		<geometry name="point_7_1" model="mg_cell" local="1 0 0 0 1 0 0 0 1 344 136 -1"/>
		<geometry name="point_7_2" model="mg_cell" local="1 0 0 0 1 0 0 0 1 400 136 -1"/>
		<geometry name="point_7_3" model="mg_cell" local="1 0 0 0 1 0 0 0 1 456 136 -1"/>
		<geometry name="point_7_4" model="mg_cell" local="1 0 0 0 1 0 0 0 1 512 136 -1"/>
		<geometry name="point_7_5" model="mg_cell" local="1 0 0 0 1 0 0 0 1 568 136 -1"/>
		<geometry name="point_7_6" model="mg_cell" local="1 0 0 0 1 0 0 0 1 624 136 -1"/>
		<geometry name="point_7_7" model="mg_cell" local="1 0 0 0 1 0 0 0 1 680 136 -1"/>
		<geometry name="ray_00_01" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 316 552 -2"/>
		<geometry name="ray_00_10" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 312 500 -2"/>
		<geometry name="ray_00_11" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 372 500 -2"/>
		<geometry name="ray_01_02" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 372 552 -2"/>
		<geometry name="ray_01_11" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 368 500 -2"/>
		<geometry name="ray_01_12" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 428 500 -2"/>
		<geometry name="ray_01_10" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 316 500 -2"/>
		<geometry name="ray_02_03" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 428 552 -2"/>
		<geometry name="ray_02_12" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 424 500 -2"/>
		<geometry name="ray_02_13" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 484 500 -2"/>
		<geometry name="ray_02_11" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 372 500 -2"/>
		<geometry name="ray_03_04" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 484 552 -2"/>
		<geometry name="ray_03_13" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 480 500 -2"/>
		<geometry name="ray_03_14" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 540 500 -2"/>
		<geometry name="ray_03_12" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 428 500 -2"/>
		<geometry name="ray_04_05" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 540 552 -2"/>
		<geometry name="ray_04_14" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 536 500 -2"/>
		<geometry name="ray_04_15" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 596 500 -2"/>
		<geometry name="ray_04_13" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 484 500 -2"/>
		<geometry name="ray_05_06" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 596 552 -2"/>
		<geometry name="ray_05_15" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 592 500 -2"/>
		<geometry name="ray_05_16" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 652 500 -2"/>
		<geometry name="ray_05_14" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 540 500 -2"/>
		<geometry name="ray_06_07" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 652 552 -2"/>
		<geometry name="ray_06_16" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 648 500 -2"/>
		<geometry name="ray_06_17" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 708 500 -2"/>
		<geometry name="ray_06_15" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 596 500 -2"/>
		<geometry name="ray_07_17" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 704 500 -2"/>
		<geometry name="ray_07_16" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 652 500 -2"/>
		<geometry name="ray_10_11" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 316 496 -2"/>
		<geometry name="ray_10_20" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 312 444 -2"/>
		<geometry name="ray_10_21" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 372 444 -2"/>
		<geometry name="ray_11_12" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 372 496 -2"/>
		<geometry name="ray_11_21" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 368 444 -2"/>
		<geometry name="ray_11_22" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 428 444 -2"/>
		<geometry name="ray_11_20" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 316 444 -2"/>
		<geometry name="ray_12_13" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 428 496 -2"/>
		<geometry name="ray_12_22" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 424 444 -2"/>
		<geometry name="ray_12_23" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 484 444 -2"/>
		<geometry name="ray_12_21" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 372 444 -2"/>
		<geometry name="ray_13_14" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 484 496 -2"/>
		<geometry name="ray_13_23" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 480 444 -2"/>
		<geometry name="ray_13_24" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 540 444 -2"/>
		<geometry name="ray_13_22" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 428 444 -2"/>
		<geometry name="ray_14_15" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 540 496 -2"/>
		<geometry name="ray_14_24" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 536 444 -2"/>
		<geometry name="ray_14_25" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 596 444 -2"/>
		<geometry name="ray_14_23" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 484 444 -2"/>
		<geometry name="ray_15_16" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 596 496 -2"/>
		<geometry name="ray_15_25" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 592 444 -2"/>
		<geometry name="ray_15_26" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 652 444 -2"/>
		<geometry name="ray_15_24" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 540 444 -2"/>
		<geometry name="ray_16_17" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 652 496 -2"/>
		<geometry name="ray_16_26" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 648 444 -2"/>
		<geometry name="ray_16_27" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 708 444 -2"/>
		<geometry name="ray_16_25" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 596 444 -2"/>
		<geometry name="ray_17_27" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 704 444 -2"/>
		<geometry name="ray_17_26" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 652 444 -2"/>
		<geometry name="ray_20_21" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 316 440 -2"/>
		<geometry name="ray_20_30" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 312 388 -2"/>
		<geometry name="ray_20_31" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 372 388 -2"/>
		<geometry name="ray_21_22" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 372 440 -2"/>
		<geometry name="ray_21_31" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 368 388 -2"/>
		<geometry name="ray_21_32" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 428 388 -2"/>
		<geometry name="ray_21_30" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 316 388 -2"/>
		<geometry name="ray_22_23" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 428 440 -2"/>
		<geometry name="ray_22_32" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 424 388 -2"/>
		<geometry name="ray_22_33" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 484 388 -2"/>
		<geometry name="ray_22_31" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 372 388 -2"/>
		<geometry name="ray_23_24" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 484 440 -2"/>
		<geometry name="ray_23_33" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 480 388 -2"/>
		<geometry name="ray_23_34" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 540 388 -2"/>
		<geometry name="ray_23_32" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 428 388 -2"/>
		<geometry name="ray_24_25" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 540 440 -2"/>
		<geometry name="ray_24_34" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 536 388 -2"/>
		<geometry name="ray_24_35" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 596 388 -2"/>
		<geometry name="ray_24_33" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 484 388 -2"/>
		<geometry name="ray_25_26" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 596 440 -2"/>
		<geometry name="ray_25_35" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 592 388 -2"/>
		<geometry name="ray_25_36" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 652 388 -2"/>
		<geometry name="ray_25_34" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 540 388 -2"/>
		<geometry name="ray_26_27" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 652 440 -2"/>
		<geometry name="ray_26_36" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 648 388 -2"/>
		<geometry name="ray_26_37" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 708 388 -2"/>
		<geometry name="ray_26_35" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 596 388 -2"/>
		<geometry name="ray_27_37" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 704 388 -2"/>
		<geometry name="ray_27_36" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 652 388 -2"/>
		<geometry name="ray_30_31" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 316 384 -2"/>
		<geometry name="ray_30_40" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 312 332 -2"/>
		<geometry name="ray_30_41" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 372 332 -2"/>
		<geometry name="ray_31_32" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 372 384 -2"/>
		<geometry name="ray_31_41" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 368 332 -2"/>
		<geometry name="ray_31_42" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 428 332 -2"/>
		<geometry name="ray_31_40" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 316 332 -2"/>
		<geometry name="ray_32_33" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 428 384 -2"/>
		<geometry name="ray_32_42" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 424 332 -2"/>
		<geometry name="ray_32_43" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 484 332 -2"/>
		<geometry name="ray_32_41" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 372 332 -2"/>
		<geometry name="ray_33_34" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 484 384 -2"/>
		<geometry name="ray_33_43" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 480 332 -2"/>
		<geometry name="ray_33_44" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 540 332 -2"/>
		<geometry name="ray_33_42" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 428 332 -2"/>
		<geometry name="ray_34_35" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 540 384 -2"/>
		<geometry name="ray_34_44" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 536 332 -2"/>
		<geometry name="ray_34_45" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 596 332 -2"/>
		<geometry name="ray_34_43" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 484 332 -2"/>
		<geometry name="ray_35_36" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 596 384 -2"/>
		<geometry name="ray_35_45" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 592 332 -2"/>
		<geometry name="ray_35_46" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 652 332 -2"/>
		<geometry name="ray_35_44" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 540 332 -2"/>
		<geometry name="ray_36_37" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 652 384 -2"/>
		<geometry name="ray_36_46" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 648 332 -2"/>
		<geometry name="ray_36_47" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 708 332 -2"/>
		<geometry name="ray_36_45" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 596 332 -2"/>
		<geometry name="ray_37_47" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 704 332 -2"/>
		<geometry name="ray_37_46" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 652 332 -2"/>
		<geometry name="ray_40_41" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 316 328 -2"/>
		<geometry name="ray_40_50" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 312 276 -2"/>
		<geometry name="ray_40_51" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 372 276 -2"/>
		<geometry name="ray_41_42" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 372 328 -2"/>
		<geometry name="ray_41_51" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 368 276 -2"/>
		<geometry name="ray_41_52" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 428 276 -2"/>
		<geometry name="ray_41_50" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 316 276 -2"/>
		<geometry name="ray_42_43" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 428 328 -2"/>
		<geometry name="ray_42_52" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 424 276 -2"/>
		<geometry name="ray_42_53" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 484 276 -2"/>
		<geometry name="ray_42_51" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 372 276 -2"/>
		<geometry name="ray_43_44" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 484 328 -2"/>
		<geometry name="ray_43_53" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 480 276 -2"/>
		<geometry name="ray_43_54" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 540 276 -2"/>
		<geometry name="ray_43_52" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 428 276 -2"/>
		<geometry name="ray_44_45" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 540 328 -2"/>
		<geometry name="ray_44_54" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 536 276 -2"/>
		<geometry name="ray_44_55" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 596 276 -2"/>
		<geometry name="ray_44_53" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 484 276 -2"/>
		<geometry name="ray_45_46" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 596 328 -2"/>
		<geometry name="ray_45_55" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 592 276 -2"/>
		<geometry name="ray_45_56" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 652 276 -2"/>
		<geometry name="ray_45_54" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 540 276 -2"/>
		<geometry name="ray_46_47" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 652 328 -2"/>
		<geometry name="ray_46_56" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 648 276 -2"/>
		<geometry name="ray_46_57" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 708 276 -2"/>
		<geometry name="ray_46_55" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 596 276 -2"/>
		<geometry name="ray_47_57" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 704 276 -2"/>
		<geometry name="ray_47_56" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 652 276 -2"/>
		<geometry name="ray_50_51" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 316 272 -2"/>
		<geometry name="ray_50_60" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 312 220 -2"/>
		<geometry name="ray_50_61" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 372 220 -2"/>
		<geometry name="ray_51_52" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 372 272 -2"/>
		<geometry name="ray_51_61" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 368 220 -2"/>
		<geometry name="ray_51_62" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 428 220 -2"/>
		<geometry name="ray_51_60" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 316 220 -2"/>
		<geometry name="ray_52_53" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 428 272 -2"/>
		<geometry name="ray_52_62" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 424 220 -2"/>
		<geometry name="ray_52_63" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 484 220 -2"/>
		<geometry name="ray_52_61" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 372 220 -2"/>
		<geometry name="ray_53_54" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 484 272 -2"/>
		<geometry name="ray_53_63" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 480 220 -2"/>
		<geometry name="ray_53_64" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 540 220 -2"/>
		<geometry name="ray_53_62" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 428 220 -2"/>
		<geometry name="ray_54_55" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 540 272 -2"/>
		<geometry name="ray_54_64" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 536 220 -2"/>
		<geometry name="ray_54_65" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 596 220 -2"/>
		<geometry name="ray_54_63" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 484 220 -2"/>
		<geometry name="ray_55_56" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 596 272 -2"/>
		<geometry name="ray_55_65" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 592 220 -2"/>
		<geometry name="ray_55_66" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 652 220 -2"/>
		<geometry name="ray_55_64" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 540 220 -2"/>
		<geometry name="ray_56_57" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 652 272 -2"/>
		<geometry name="ray_56_66" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 648 220 -2"/>
		<geometry name="ray_56_67" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 708 220 -2"/>
		<geometry name="ray_56_65" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 596 220 -2"/>
		<geometry name="ray_57_67" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 704 220 -2"/>
		<geometry name="ray_57_66" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 652 220 -2"/>
		<geometry name="ray_60_61" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 316 216 -2"/>
		<geometry name="ray_60_70" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 312 164 -2"/>
		<geometry name="ray_60_71" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 372 164 -2"/>
		<geometry name="ray_61_62" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 372 216 -2"/>
		<geometry name="ray_61_71" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 368 164 -2"/>
		<geometry name="ray_61_72" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 428 164 -2"/>
		<geometry name="ray_61_70" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 316 164 -2"/>
		<geometry name="ray_62_63" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 428 216 -2"/>
		<geometry name="ray_62_72" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 424 164 -2"/>
		<geometry name="ray_62_73" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 484 164 -2"/>
		<geometry name="ray_62_71" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 372 164 -2"/>
		<geometry name="ray_63_64" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 484 216 -2"/>
		<geometry name="ray_63_73" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 480 164 -2"/>
		<geometry name="ray_63_74" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 540 164 -2"/>
		<geometry name="ray_63_72" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 428 164 -2"/>
		<geometry name="ray_64_65" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 540 216 -2"/>
		<geometry name="ray_64_74" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 536 164 -2"/>
		<geometry name="ray_64_75" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 596 164 -2"/>
		<geometry name="ray_64_73" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 484 164 -2"/>
		<geometry name="ray_65_66" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 596 216 -2"/>
		<geometry name="ray_65_75" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 592 164 -2"/>
		<geometry name="ray_65_76" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 652 164 -2"/>
		<geometry name="ray_65_74" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 540 164 -2"/>
		<geometry name="ray_66_67" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 652 216 -2"/>
		<geometry name="ray_66_76" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 648 164 -2"/>
		<geometry name="ray_66_77" model="mg_ray_d" local="-1 0 0 0 1 0 0 0 1 708 164 -2"/>
		<geometry name="ray_66_75" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 596 164 -2"/>
		<geometry name="ray_67_77" model="mg_ray_v" local="1 0 0 0 1 0 0 0 1 704 164 -2"/>
		<geometry name="ray_67_76" model="mg_ray_d" local="1 0 0 0 1 0 0 0 1 652 164 -2"/>
		<geometry name="ray_70_71" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 316 160 -2"/>
		<geometry name="ray_71_72" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 372 160 -2"/>
		<geometry name="ray_72_73" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 428 160 -2"/>
		<geometry name="ray_73_74" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 484 160 -2"/>
		<geometry name="ray_74_75" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 540 160 -2"/>
		<geometry name="ray_75_76" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 596 160 -2"/>
		<geometry name="ray_76_77" model="mg_ray_h" local="1 0 0 0 1 0 0 0 1 652 160 -2"/>
		<geometry name="head_0" model="mg_head" local="1 0 0 0 1 0 0 0 1 292 140 -3"/>
		<geometry name="head_1" model="mg_head" local="1 0 0 0 1 0 0 0 1 348 140 -3"/>
		<geometry name="head_2" model="mg_head" local="1 0 0 0 1 0 0 0 1 404 140 -3"/>
		<geometry name="head_3" model="mg_head" local="1 0 0 0 1 0 0 0 1 460 140 -3"/>
		<geometry name="head_4" model="mg_head" local="1 0 0 0 1 0 0 0 1 516 140 -3"/>
		<geometry name="head_5" model="mg_head" local="1 0 0 0 1 0 0 0 1 572 140 -3"/>
		<geometry name="head_6" model="mg_head" local="1 0 0 0 1 0 0 0 1 628 140 -3"/>
		<geometry name="head_7" model="mg_head" local="1 0 0 0 1 0 0 0 1 684 140 -3"/>
	</resource>
	<resource name="minigame_effect" type="scene_resource">
		<object name="star_root" motion="mg_effect">
			<add_motion name="appear" first="0" last="1" length="0.4"/>
			<geometry name="star" model="mg_star" local="1 0 0 0 1 0 0 0 1 -118 -118 0"/>
		</object>
	</resource>
</resources>
